// The carrying side of the grab contract on a small enemy built in code: the pull to a hand by
// squared distance, the release impulse, the layers of a body in transit, the get-up after 30
// slow frames, and the emoji rate limit.

#include <gtest/gtest.h>

#include <memory>

#include "characters/characters_components.h"
#include "characters/emoji_spawner.h"
#include "characters/enemy.h"
#include "characters/enemy_controller.h"
#include "characters/ragdoll.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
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

TEST(CharacterRelease, ImpulseIsThrowForceTimesTheDirection) {
    struct Case {
        Vec3 direction, velocity;
    };
    // throwForce 10 on a body of 2 kg.
    for (Case c : {Case{{0, 0.25f, 1}, {0, 1.25f, 5}}, Case{{0, 0.5f, 2}, {0, 2.5f, 10}}, Case{{0, 0, 0}, {0, 0, 0}}}) {
        EnemyRig rig;
        World::Scope scope(rig.world);
        Rigidbody* rb = rig.body->GetComponent<Rigidbody>();
        rig.enemy->Release(c.direction);
        EXPECT_EQ(rig.enemy->state, Character::State::Fallen);
        EXPECT_FALSE(rb->isKinematic);
        EXPECT_NEAR((rb->velocity() - c.velocity).Length(), 0, 1e-4f);
        rig.world.Frame(0.02f);  // the physics makes it dynamic and keeps that velocity
        EXPECT_NEAR((rb->velocity() - c.velocity).Length(), 0, 0.05f);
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
