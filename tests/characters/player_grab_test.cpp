// The player's grab and throw on level 1, with probes to grab: the throw's direction along the
// movement root's horizontal forward, the wind-up's pose blend, a quick tap that grabs and
// throws at once, the cool-down after a throw, the first collider of the search taken, and a
// fall that drops what it carries.

#include <cmath>

#include "characters/pose.h"
#include "characters/ragdoll.h"
#include "fight_fixture.h"
#include "platform/physics/physics.h"

namespace {

class PlayerGrabTest : public FightTest {
protected:
    /// Frames until the player is in `s`, at most `limit`.
    bool UntilState(State s, int limit = 120) {
        return Until([&] { return player().state == s; }, limit);
    }
};

TEST_F(PlayerGrabTest, AThrowGoesAlongTheRootsHorizontalForwardWithAQuarterUpAndTwiceForAGiant) {
    const struct {
        const char* what;
        Vec3 rootEuler;
        bool giant;
        Vec3 direction;
    } cases[] = {
        {"facing +z", {0, 0, 0}, false, {0, 0.25f, 1}},
        {"facing +x", {0, 90, 0}, false, {1, 0.25f, 0}},
        {"facing -x", {0, 270, 0}, false, {-1, 0.25f, 0}},
        {"pitched 20 degrees down", {20, 0, 0}, false, {0, 0.25f, std::cos(20 * 3.14159265f / 180)}},
        {"a giant facing +z", {0, 0, 0}, true, {0, 0.5f, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BeginStill();
        {
            World::Scope scope(play->world());
            play->root().transform().SetRotation(Quat::Euler(c.rootEuler));
            if (c.giant) player().SetGiant();
        }
        play->Frame();
        // The finger is up: the grab carries straight on into the throw.
        ProbeGrabable* probe = Probe(GrabCentre());
        ASSERT_TRUE(UntilState(State::Throwing));
        ASSERT_TRUE(Until([&] { return !probe->calls.empty() && probe->calls.back() == "Release"; }, 30));
        EXPECT_NEAR(probe->released.x, c.direction.x, 1e-4f);
        EXPECT_NEAR(probe->released.y, c.direction.y, 1e-4f);
        EXPECT_NEAR(probe->released.z, c.direction.z, 1e-4f);
        play->End();
    }
}

TEST_F(PlayerGrabTest, TheWindUpBlendsInTwelveStepsAndEndsInItsPose) {
    BeginStill();
    std::string error;
    auto record =
        play->game().assets().LoadRecord("Poses/player_pre_throw", *TypeRegistry::Get().Find(typeid(Pose)), error);
    ASSERT_TRUE(record) << error;
    const Pose& pose = *std::static_pointer_cast<const Pose>(record);
    ProbeGrabable* probe = Probe(GrabCentre());
    ASSERT_TRUE(UntilState(State::Throwing));
    // The 0.2 s wind-up at 60 frames a second: a blend in the frame the throw starts and one in
    // each of the next eleven, the last with the upper body exactly in the pose; the release
    // comes in the frame after it (with the follow-through's first blend).
    const auto& parts = player().upperBodyParts;
    ASSERT_LE(parts.size(), pose.size());
    std::vector<Vec3> positions(parts.size());
    std::vector<Quat> rotations(parts.size());
    int frames = 0;
    while (probe->calls.back() != "Release" && frames < 30) {
        for (size_t i = 0; i < parts.size(); ++i) {
            positions[i] = parts[i]->transform().localPosition();
            rotations[i] = parts[i]->transform().localRotation();
        }
        play->Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 12);
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i]->object().name());
        EXPECT_NEAR((positions[i] - pose.positions[i]).Length(), 0, 1e-5f);
        EXPECT_NEAR(std::fabs(Quat::Dot(rotations[i], pose.rotations[i])), 1, 1e-5f);
    }
}

TEST_F(PlayerGrabTest, AFingerLiftedDuringTheReachThrowsOnTheFirstFrameOfTheCarry) {
    for (bool lift : {true, false}) {
        SCOPED_TRACE(lift ? "lifted during the reach" : "held");
        BeginStill();
        play->Press(LevelPlay::kStickCentre);
        play->Frame();
        ProbeGrabable* probe = Probe(GrabCentre());
        ASSERT_TRUE(UntilState(State::AnimatingGrab, 2));
        play->Frames(5);
        EXPECT_EQ(player().state.get(), State::AnimatingGrab) << "reaching and lifting take 0.35 s";
        if (lift) play->Release();
        ASSERT_TRUE(UntilState(State::Grabbing, 30));
        play->Frame();
        EXPECT_EQ(player().state.get(), lift ? State::Throwing : State::Grabbing);
        play->Frames(60);
        EXPECT_EQ(probe->calls.back(), lift ? "Release" : "AttachTo");
        play->End();
    }
}

TEST_F(PlayerGrabTest, AfterAThrowTheNextGrabWaitsTheCooldown) {
    BeginStill();
    Ref<ProbeGrabable> first(Probe(GrabCentre(), "First"));
    ASSERT_TRUE(UntilState(State::Throwing));
    ASSERT_TRUE(UntilState(State::Walking, 60));
    const float thrownAt = player().lastThrow();
    EXPECT_FLOAT_EQ(thrownAt, Now()) << "the cool-down counts from the follow-through's end";
    {
        World::Scope scope(play->world());
        play->world().DestroyImmediate(&first->object());
    }
    ProbeGrabable* second = Probe(GrabCentre(), "Second");
    ASSERT_TRUE(UntilState(State::AnimatingGrab, 60));
    const float grabbedAt = Now();
    EXPECT_GE(grabbedAt - thrownAt, 0.5f);
    EXPECT_LT(grabbedAt - thrownAt, 0.5f + LevelPlay::kDt + 1e-4f) << "grabbed on the first frame it may";
    EXPECT_EQ(player().grabbedObject.get(), second);
}

TEST_F(PlayerGrabTest, OfTwoGrabbablesInReachTheFirstTheSearchFindsIsTakenNotTheNearer) {
    BeginStill();
    const Vec3 centre = GrabCentre();
    const Vec3 ahead = play->root().transform().forward() * (player().searchRadius() - 0.2f);
    ProbeGrabable* far = Probe(centre + ahead, "Far");
    ProbeGrabable* near = Probe(centre - ahead * 0.5f, "Near");
    play->Frame();  // the colliders join the physics
    std::vector<Collider*> found;
    {
        World::Scope scope(play->world());
        // Arrange the two so that the search lists the farther one first.
        Physics::OverlapSphereNonAlloc(centre, player().searchRadius(), found, GrabableMask());
        ASSERT_EQ(found.size(), 2u);
        if (&found[0]->object() == &near->object()) {
            const Vec3 a = far->transform().position(), b = near->transform().position();
            far->transform().SetPosition(b);
            near->transform().SetPosition(a);
            std::swap(far, near);
        }
    }
    ASSERT_TRUE(Until([&] { return player().state == State::AnimatingGrab; }, 5));
    EXPECT_EQ(player().grabbedObject.get(), far);
    EXPECT_GT(Vec3::Distance(far->transform().position(), player().transform().position()),
              Vec3::Distance(near->transform().position(), player().transform().position()));
}

TEST_F(PlayerGrabTest, FallingBelowThirtyCentimetresDropsWhatItCarriesAndGoesLimp) {
    BeginStill();
    play->Press(LevelPlay::kStickCentre);
    play->Frame();
    ProbeGrabable* probe = Probe(GrabCentre());
    ASSERT_TRUE(UntilState(State::Grabbing, 60));
    play->Frames(10);
    EXPECT_FLOAT_EQ(player().aim()->transform.localScale().y, 1.5f) << "the aim line shows while carrying";
    {
        // Off the board's open edge.
        World::Scope scope(play->world());
        play->root().transform().SetPosition({play->RootPosition().x, 1, OpenEdgeZ() - 1.5f});
    }
    ASSERT_TRUE(UntilState(State::Fallen, 60));
    EXPECT_LT(player().transform().position().y, 0.3f);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"AttachTo", "Drop"})) << "dropped, not thrown";
    for (auto& body : player().ragdollComponent()->rigidbodies)
        if (body) {
            EXPECT_FALSE(body->isKinematic) << "limp";
        }
    EXPECT_FALSE(play->root().canMove);
    play->Frames(20);
    EXPECT_LT(player().aim()->transform.localScale().y, 0.01f) << "the aim line retracted";
}

}  // namespace
