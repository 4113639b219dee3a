// The carrying side of the grab contract on a small enemy built in code: the pull to a hand by
// squared distance, the release impulse, the layers of a body in transit, the get-up after 30
// slow frames and its counter, the knock-over by a hard contact, the roaming headings, and the
// emoji rate limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "characters/characters_components.h"
#include "characters/emoji_spawner.h"
#include "characters/enemy.h"
#include "characters/enemy_controller.h"
#include "characters/ragdoll.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct EnemyRig {
    World world;
    std::unique_ptr<PhysicsWorld> physics = std::make_unique<PhysicsWorld>(world);
    SceneObject* root = nullptr;
    SceneObject* body = nullptr;
    SceneObject* bone = nullptr;
    Enemy* enemy = nullptr;

    EnemyRig() {
        RegisterPhysicsComponents();
        RegisterCharacterComponents();
        Log::SetEcho(false);
        World::Scope scope(world);
        root = world.CreateObject("Walker");
        root->AddComponent<EnemyController>();
        body = world.CreateObject("Body", root);
        Rigidbody* rb = body->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        rb->mass = 2;
        bone = world.CreateObject("Bone", body);
        bone->AddComponent<BoxCollider>();
        bone->AddComponent<Rigidbody>()->isKinematic = true;
        Ragdoll* ragdoll = body->AddComponent<Ragdoll>();
        ragdoll->ragdollColliders.emplace_back(bone->GetComponent<BoxCollider>());
        enemy = body->AddComponent<Enemy>();
        enemy->throwForce = 10;
        Frames(1);  // first frames: the ragdoll builds its arrays
    }
    ~EnemyRig() {
        World::Scope scope(world);
        while (!world.roots().empty()) world.DestroyImmediate(world.roots().back());
        physics.reset();
        Log::SetEcho(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
};

struct AttachCase {
    float distance;
    int framesAfterAttach;  // frames until Attached; 0: in the frame of AttachTo
};

TEST(CharacterAttach, PullsByTheSquaredDistance) {
    for (AttachCase c : {AttachCase{2.0f, 1}, AttachCase{0.5f, 1}, AttachCase{0.3f, 0}}) {
        SCOPED_TRACE(c.distance);
        EnemyRig rig;
        World::Scope scope(rig.world);
        SceneObject* hand = rig.world.CreateObject("Hand");
        hand->transform.SetPosition(rig.body->transform.position() + Vec3{c.distance, 0, 0});
        rig.enemy->state = Character::State::AnimatingAttach;
        rig.enemy->AttachTo(hand);
        int frames = 0;
        while (rig.enemy->state != Character::State::Attached && frames < 10) {
            rig.Frames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesAfterAttach);
        if (c.distance == 0.5f) {
            EXPECT_EQ(rig.bone->layer(), 0) << "the transit layer ends on the hand";
        }
        EXPECT_TRUE(rig.body->GetComponent<Rigidbody>()->isKinematic);
    }
}

TEST(CharacterAttach, TheFirstPullOfHalfAMetreMovesAQuarter) {
    EnemyRig rig;
    World::Scope scope(rig.world);
    SceneObject* hand = rig.world.CreateObject("Hand");
    const Vec3 start = rig.body->transform.position();
    hand->transform.SetPosition(start + Vec3{0.5f, 0, 0});
    rig.enemy->AttachTo(hand);
    EXPECT_NEAR(rig.body->transform.position().x - start.x, 0.25f, 1e-5f);
    EXPECT_EQ(rig.bone->layer(), kTransitLayer) << "in transit while travelling to the hand";
}

TEST(CharacterRelease, ImpulseIsThrowForceTimesTheDirectionSharedByTheBodyAndItsBones) {
    struct Case {
        Vec3 direction, velocity;
    };
    // throwForce 10 on a body of 2 kg with a bone of 1 kg: the figure of 3 kg goes off as one.
    for (Case c : {Case{{0, 0.25f, 1}, {0, 2.5f / 3, 10.0f / 3}}, Case{{0, 0.5f, 2}, {0, 5.0f / 3, 20.0f / 3}},
                   Case{{0, 0, 0}, {0, 0, 0}}}) {
        EnemyRig rig;
        World::Scope scope(rig.world);
        Rigidbody* rb = rig.body->GetComponent<Rigidbody>();
        Rigidbody* bone = rig.bone->GetComponent<Rigidbody>();
        rig.enemy->Release(c.direction);
        EXPECT_EQ(rig.enemy->state, Character::State::Fallen);
        EXPECT_FALSE(rb->isKinematic);
        EXPECT_FALSE(bone->isKinematic);
        EXPECT_NEAR((rb->velocity() - c.velocity).Length(), 0, 1e-4f);
        EXPECT_NEAR((bone->velocity() - c.velocity).Length(), 0, 1e-4f);
        rig.world.Frame(0.02f);  // the physics makes them dynamic and keeps that velocity
        EXPECT_NEAR((rb->velocity() - c.velocity).Length(), 0, 0.05f);
        // The bone falls under gravity too (the body's gravity is off).
        EXPECT_NEAR((bone->velocity() - c.velocity - Vec3{0, -9.81f * 0.02f, 0}).Length(), 0, 0.05f);
    }
}

TEST(CharacterRelease, InTransitFor015SecondsThenFreeToBeGrabbed) {
    EnemyRig rig;
    World::Scope scope(rig.world);
    rig.body->SetLayer(0);
    rig.enemy->Release({0, 0, 0});
    EXPECT_EQ(rig.bone->layer(), kTransitLayer);
    rig.Frames(6);  // 0.1 s
    EXPECT_EQ(rig.bone->layer(), kTransitLayer);
    rig.Frames(4);  // past 0.15 s
    EXPECT_EQ(rig.bone->layer(), 0);
    EXPECT_EQ(rig.body->layer(), kGrabableLayer);
}

TEST(CharacterGetUp, ThirtySlowFramesStartTheGetUp) {
    EnemyRig rig;
    World::Scope scope(rig.world);
    rig.enemy->state = Character::State::Fallen;  // the body stays kinematic: at rest
    rig.Frames(29);
    EXPECT_EQ(rig.enemy->state, Character::State::Fallen);
    EXPECT_EQ(rig.enemy->slowFrames(), 29);
    rig.Frames(1);
    EXPECT_NE(rig.enemy->state, Character::State::Fallen);
    EXPECT_EQ(rig.enemy->slowFrames(), 0);
}

TEST(CharacterGetUp, AFastFrameStartsTheSlowCountAgain) {
    struct Case {
        const char* what;
        int slow, fast, slowAfter;  // frames below the threshold, then above it, then below again
        int counted;
        bool fallen;
    };
    // An enemy's threshold is 0.5 m²/s²: 0.5 m/s is slow, 1 m/s fast.
    for (Case c : {Case{"29 slow, 1 fast", 29, 1, 0, 0, true}, Case{"29 slow, 1 fast, 29 slow", 29, 1, 29, 29, true},
                   Case{"29 slow, 1 fast, 30 slow", 29, 1, 30, 0, false}}) {
        SCOPED_TRACE(c.what);
        EnemyRig rig;
        World::Scope scope(rig.world);
        Rigidbody* rb = rig.body->GetComponent<Rigidbody>();
        rb->isKinematic = false;
        rig.Frames(1);
        rig.enemy->state = Character::State::Fallen;
        auto run = [&](int frames, float speed) {
            for (int i = 0; i < frames; ++i) {
                rb->SetVelocity({speed, 0, 0});
                rig.Frames(1);
            }
        };
        run(c.slow, 0.5f);
        run(c.fast, 1.0f);
        run(c.slowAfter, 0.5f);
        EXPECT_EQ(rig.enemy->state == Character::State::Fallen, c.fallen);
        EXPECT_EQ(rig.enemy->slowFrames(), c.counted);
    }
}

TEST(EnemyContact, AWalkingEnemyFallsOnlyToAContactFasterThanTheRootOfSix) {
    struct Case {
        const char* what;
        Vec3 velocity;
        int layer;
        bool ownBone;
        bool falls;
    };
    const Case cases[] = {
        {"2.4 m/s", {0, 0, 2.4f}, 0, false, false},
        {"2.449 m/s, just under root 6", {2.449f, 0, 0}, 0, false, false},
        {"2.5 m/s", {0, 0, 2.5f}, 0, false, true},
        {"6 m/s sideways and down", {4, -4, 2}, 0, false, true},
        {"5 m/s from something on the harmless layer", {0, 0, 5}, 10, false, false},
        {"5 m/s from its own bone", {0, 0, 5}, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyRig rig;
        World::Scope scope(rig.world);
        SceneObject* other = c.ownBone ? rig.bone : rig.world.CreateObject("Other");
        Collision hit;
        hit.gameObject = other;
        hit.relativeVelocity = c.velocity;
        hit.layer = c.layer;
        rig.enemy->OnBodyContact(hit);
        Rigidbody* rb = rig.body->GetComponent<Rigidbody>();
        EXPECT_EQ(rig.enemy->state == Character::State::Fallen, c.falls);
        // Knocked over, the 2 kg body is pushed by 0.8 × v.
        const Vec3 push = c.falls ? c.velocity * (0.8f / 2) : Vec3{};
        EXPECT_NEAR((rb->velocity() - push).Length(), 0, 1e-4f);
        if (c.falls) {
            EXPECT_FALSE(rb->isKinematic) << "limp";
            EXPECT_FALSE(rig.bone->GetComponent<Rigidbody>()->isKinematic) << "the ragdoll on";
        }
    }
}

TEST(EnemyWalking, ANewRoamingHeadingIsWithin90DegreesToOneSideAnd89ToTheOther) {
    EnemyRig rig;
    World::Scope scope(rig.world);
    EnemyController* walker = rig.root->GetComponent<EnemyController>();
    rig.root->transform.SetRotation(Quat::Euler(0, 100, 0));
    const float heading = rig.root->transform.eulerAngles().y;
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 4000; ++i) {
        walker->SetRandomDirection(90);
        const float turn = walker->currentRotation.y - heading;
        EXPECT_EQ(turn, std::round(turn)) << "whole degrees";
        lowest = std::min(lowest, turn);
        highest = std::max(highest, turn);
        EXPECT_EQ(walker->currentRotation.x, walker->currentRotation.z) << "the roll takes the pitch's value";
    }
    EXPECT_NEAR(lowest, -90, 1e-3f);
    EXPECT_NEAR(highest, 89, 1e-3f);
}

TEST(EnemyWalking, ARoamerEasesToItsHeadingWhileAChaserWithNoPlayerKeepsItsOwn) {
    struct Case {
        bool chase;
        float afterTenth, afterSecond;  // heading after 0.1 s and 1 s of easing from 0 towards 60
    };
    // Critically damped with 0.3 s: a fifth of the way after 0.1 s, nearly there after 1 s; a
    // chaser with no player in the level keeps its heading.
    for (Case c : {Case{false, 8.7f, 59.4f}, Case{true, 0, 0}}) {
        SCOPED_TRACE(c.chase ? "chaser" : "roamer");
        EnemyRig rig;
        World::Scope scope(rig.world);
        EnemyController* walker = rig.root->GetComponent<EnemyController>();
        walker->attackPlayer = c.chase;
        walker->moveSpeed = 1;
        walker->currentRotation = {0, 60, 0};
        const Vec3 start = rig.root->transform.position();
        // The walking enemy steps its root every frame.
        rig.Frames(6);
        EXPECT_NEAR(rig.root->transform.eulerAngles().y, c.afterTenth, 3);
        rig.Frames(54);
        EXPECT_NEAR(rig.root->transform.eulerAngles().y, c.afterSecond, 3);
        // A metre in a second: straight on for the chaser, along a bend for the roamer.
        const float walked = Vec3::Distance(rig.root->transform.position(), start);
        EXPECT_LE(walked, 1.001f);
        EXPECT_GE(walked, c.chase ? 0.999f : 0.9f);
    }
}

TEST(EmojiSpawnerTest, EachKindWaitsItsMinimumDelay) {
    EnemyRig rig;
    World::Scope scope(rig.world);
    EmojiSpawner* e = rig.world.CreateObject("Emoji", rig.body)->AddComponent<EmojiSpawner>();
    auto advanceTo = [&](double t) {
        while (rig.world.time().time < t - 1e-6)
            rig.world.Frame(std::min(0.1f, static_cast<float>(t - rig.world.time().time)));
    };
    struct Case {
        double at;
        bool plays;
    };
    // The default minimum delay is 1 s.
    for (Case c : {Case{10, true}, Case{10.8, false}, Case{11.2, true}}) {
        advanceTo(c.at);
        const float before = e->lastSad();
        e->Sad();
        EXPECT_EQ(e->lastSad() != before, c.plays) << "at " << c.at;
    }
    const float happyBefore = e->lastHappy();
    e->Happy();
    EXPECT_NE(e->lastHappy(), happyBefore) << "a sad emoji does not hold back a happy one";
}

}  // namespace
