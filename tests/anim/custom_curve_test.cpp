// Curve builders and the two small behaviours.

#include <gtest/gtest.h>

#include "anim/custom_curve.h"
#include "anim/dont_destroy.h"
#include "anim/position_follower.h"
#include "platform/core/world.h"

namespace {

TEST(CustomCurveTest, SlopeAndHumpValues) {
    Curve slope = CustomCurve::SlopeUpEasyIn(0.3f, 2);
    EXPECT_FLOAT_EQ(slope.Evaluate(0), 0);
    // Halfway through the 0.3 s the curve has made 0.75 of the climb, where a straight line would
    // give 0.5: it rises faster in its first half.
    EXPECT_NEAR(slope.Evaluate(0.15f), 0.75f, 1e-6);
    EXPECT_FLOAT_EQ(slope.Evaluate(0.3f), 1);
    // At twice its length the curve holds its end value instead of running on.
    EXPECT_FLOAT_EQ(slope.Evaluate(0.6f), 1);
    float peak = 0;
    Curve steep = CustomCurve::SlopeUpEasyIn(1, 4);
    for (float t = 0; t <= 1; t += 0.01f) peak = std::max(peak, steep.Evaluate(t));
    EXPECT_GT(peak, 1);
    Curve hump = CustomCurve::HumpedCurve(2);
    EXPECT_FLOAT_EQ(hump.Evaluate(1), 1);
    EXPECT_FLOAT_EQ(hump.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(hump.Evaluate(2), 0);
}

TEST(CustomCurveTest, RandomBuildersDrawFromTheSharedGenerator) {
    World world;
    Curve d = CustomCurve::RandomDistributedCurve(0, 1, 4, 2);
    ASSERT_EQ(d.length(), 4);
    // Four keys over a length of 2 lie 2 / 4 = 0.5 apart from 0 on, so the last one sits at 1.5,
    // not at 2.
    float times[4] = {0, 0.5f, 1, 1.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(d[i].time, times[i]);
        EXPECT_GE(d[i].value, 0);
        EXPECT_LE(d[i].value, 1);
    }
    Curve r = CustomCurve::RandomCurve(-1, 1, 5, 3);
    ASSERT_EQ(r.length(), 5);
    // Key times are random here as well, so only their range can be checked.
    for (auto& k : r.keys()) {
        EXPECT_GE(k.time, 0);
        EXPECT_LE(k.time, 3);
    }
    EXPECT_EQ(CustomCurve::RandomCurve(0, 1, 0, 1).length(), 0);
}

TEST(PositionFollowerTest, KeepsItsWorldOffsetWithoutTurningIt) {
    World world;
    SceneObject* target = world.CreateObject("target");
    SceneObject* f = world.CreateObject("follower");
    f->transform.SetPosition({1, 2, 0});
    world.BeginBatch();  // the reference is set before the follower wakes, as data would
    auto* pf = f->AddComponent<PositionFollower>();
    pf->objectToFollow = target;
    world.CommitBatch();
    target->transform.SetPosition({10, 0, 5});
    target->transform.SetRotation(Quat::Euler(0, 90, 0));
    world.Frame(0.02f);
    // The offset is (1, 2, 0), so the target at (10, 0, 5) puts the follower at (11, 2, 5). Had
    // the offset turned with the target's 90 degrees, x would be 10.
    EXPECT_EQ(f->transform.position(), (Vec3{11, 2, 5}));
    EXPECT_EQ(f->transform.rotation(), Quat::Identity());
}

TEST(DontDestroyTest, SurvivesSceneUnloadFromItsFirstFrame) {
    World world;
    SceneObject* o = world.CreateObject("manager");
    o->AddComponent<DontDestroy>();
    Ref<SceneObject> ref(o);
    world.Frame(0.02f);
    // Must follow a frame: the survival is claimed only from the object's first frame on.
    world.UnloadSceneObjects();
    EXPECT_TRUE(ref);
}

}  // namespace
