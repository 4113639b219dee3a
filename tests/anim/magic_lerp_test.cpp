// Interpolation routines: when values are applied, the delay phase, clamping of the progress,
// ending with the owner, and the plain wait.

#include <gtest/gtest.h>

#include <vector>

#include "anim/custom_curve.h"
#include "anim/magic_lerp.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace {

// An empty component to own the routines; deactivating its object is how a test ends them from
// outside.
struct Host : Component {};

struct MagicLerpTest : ::testing::Test {
    // With the cap at 1 s, the longest frame used below, 0.5 s, counts in full.
    World world{WorldConfig{.maximumDeltaTime = 1.0f}};
    Host* host = world.CreateObject("host")->AddComponent<Host>();
    std::vector<float> applied;

    // Builds the setter given to the lerps: it appends each value to `applied` in call order and
    // returns it unchanged. It captures the fixture, so it must not outlive the test.
    MagicLerp::Assign<float> Record() {
        return [this](float v) {
            applied.push_back(v);
            return v;
        };
    }
    // The first frame sets the frame time that the start call samples with.
    void FirstFrame(float dt) { world.Frame(dt); }
};

TEST_F(MagicLerpTest, AppliesOncePerFrameFromOneStepInAndEndsWithoutAnExtraCall) {
    // Duration 0.5 s with 0.25 s frames: values at 0.25 (inside the start call) and 0.5.
    FirstFrame(0.25f);
    RoutineHandle h = MagicLerp::FloatLerp(0, 10, Curve::Linear(0, 0, 0.5f, 1), Record(), *host, 0);
    // 0.25 s of 0.5 s is half the way, so 5 is applied before FloatLerp returns.
    ASSERT_EQ(applied, std::vector<float>{5});
    world.Frame(0.25f);
    EXPECT_EQ(applied, (std::vector<float>{5, 10}));
    // The end value is in place, yet the routine still counts as running: it finishes on the
    // following frame, without assigning again.
    EXPECT_TRUE(host->IsRoutineRunning(h));
    world.Frame(0.25f);
    EXPECT_EQ(applied.size(), 2u);
    EXPECT_FALSE(host->IsRoutineRunning(h));
}

TEST_F(MagicLerpTest, DelayWaitsWholeFramesAndDoesNotCarryTimeOver) {
    // 0.5 s delay with 0.2 s frames: three waits (0.2, 0.4, 0.6), then the phase starts at 0.
    FirstFrame(0.2f);
    MagicLerp::FloatLerp(0, 1, Curve::Linear(0, 0, 1, 1), Record(), *host, 0.5f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(applied.empty()) << "frame " << i;
        world.Frame(0.2f);
    }
    ASSERT_EQ(applied.size(), 1u);
    // The wait overshot by 0.1 s (0.6 against 0.5). That rest is dropped, so the first value is
    // one step in, 0.2 and not 0.3.
    EXPECT_FLOAT_EQ(applied[0], 0.2f);
}

TEST_F(MagicLerpTest, ProgressIsClampedAndEndValuesAreExact) {
    struct Case {
        const char* name;
        Curve curve;
        float last;
    };
    std::vector<Case> cases = {
        {"slope ends at the target", CustomCurve::SlopeUpEasyIn(0.3f, 2), 10},
        {"overshooting slope stops at the target", CustomCurve::SlopeUpEasyIn(1, 4), 10},
        {"hump returns to the initial value", CustomCurve::HumpedCurve(0.4f), 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        applied.clear();
        FirstFrame(0.05f);
        MagicLerp::FloatLerp(0, 10, c.curve, Record(), *host, 0);
        // 40 frames of 0.05 s make 2 s, longer than the longest curve (1 s), so the last recorded
        // value is the final one and no lerp runs on into the next case.
        for (int i = 0; i < 40; ++i) world.Frame(0.05f);
        ASSERT_FALSE(applied.empty());
        EXPECT_FLOAT_EQ(applied.back(), c.last);
        // The steep slope itself rises above 1, so a value over 10 here would mean that the
        // progress reached the blend unclamped.
        for (float v : applied) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 10);
        }
    }
}

TEST_F(MagicLerpTest, CurveEndingAtOrBeforeZeroAppliesNothing) {
    FirstFrame(0.1f);
    // The only key lies at time 0, so there is no time to play: even the key's value 1 is not
    // assigned, and the handle is finished on return.
    RoutineHandle h = MagicLerp::FloatLerp(0, 1, Curve{{0, 1, 0, 0}}, Record(), *host, 0);
    EXPECT_TRUE(applied.empty());
    EXPECT_FALSE(host->IsRoutineRunning(h));
}

TEST_F(MagicLerpTest, TimeScaleZeroFreezesAndDeactivationStopsAssigning) {
    FirstFrame(0.1f);
    RoutineHandle h = MagicLerp::FloatLerp(0, 1, Curve::Linear(0, 0, 1, 1), Record(), *host, 0);
    Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i) world.Frame(0.1f);
    EXPECT_TRUE(host->IsRoutineRunning(h));
    // Calls during the freeze are allowed as long as they repeat the first value.
    for (size_t i = 1; i < applied.size(); ++i) EXPECT_FLOAT_EQ(applied[i], applied[0]);
    Time::SetTimeScale(1);
    world.Frame(0.1f);
    size_t before = applied.size();
    // Switched off and on again well before its 1 s is over: a routine that resumed with its
    // object would add values in the five frames below.
    host->object().SetActive(false);
    host->object().SetActive(true);
    for (int i = 0; i < 5; ++i) world.Frame(0.1f);
    EXPECT_EQ(applied.size(), before);
    EXPECT_FALSE(host->IsRoutineRunning(h));
}

TEST_F(MagicLerpTest, OtherValueTypesBlendPerComponent) {
    FirstFrame(0.5f);
    Vec3 v{};
    Rgba c{};
    Quat q{};
    // The start call samples 0.5 s into a 1 s line, so every type must show its halfway value
    // without another frame: (1, 2, 3), alpha 0.5 and 45 degrees.
    MagicLerp::Vector3Lerp(
        {0, 0, 0}, {2, 4, 6}, Curve::Linear(0, 0, 1, 1), [&](Vec3 x) { return v = x; }, *host);
    MagicLerp::ColorLerp(
        {0, 0, 0, 0}, {1, 1, 1, 1}, Curve::Linear(0, 0, 1, 1), [&](Rgba x) { return c = x; }, *host);
    MagicLerp::QuaternionLerp(
        Quat::Identity(), Quat::Euler(0, 90, 0), Curve::Linear(0, 0, 1, 1), [&](Quat x) { return q = x; }, *host);
    EXPECT_EQ(v, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    EXPECT_NEAR(q.EulerAngles().y, 45, 1e-3);
}

TEST_F(MagicLerpTest, WaitEndsAtOnceForNoTimeAndWaitsWholeFrames) {
    FirstFrame(0.02f);
    EXPECT_FALSE(host->IsRoutineRunning(MagicLerp::Wait(0, *host)));
    EXPECT_FALSE(host->IsRoutineRunning(MagicLerp::Wait(-1, *host)));
    RoutineHandle h = MagicLerp::Wait(0.01f, *host);
    EXPECT_TRUE(host->IsRoutineRunning(h));
    world.Frame(0.02f);
    EXPECT_FALSE(host->IsRoutineRunning(h)) << "0.01 s with 0.02 s frames waits exactly one frame";
}

}  // namespace
