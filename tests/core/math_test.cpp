// Value types: Euler conventions, look rotation, the rotation blend, curves, smooth damp, HSV.

#include <gtest/gtest.h>

#include "anim/base/curve.h"
#include "anim/base/quat.h"
#include "anim/base/rgba.h"
#include "anim/base/smooth_damp.h"

namespace {

void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(QuatTest, HeadingsAndAxesFollowTheWorldConventions) {
    ExpectVec(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());  // heading 90 looks along +x
    ExpectVec(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down());   // pitch 90 looks down
    ExpectVec(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up());       // roll 90 lifts +x
    // z first, then x, then y.
    Quat q = Quat::Euler(30, 40, 50);
    Quat composed = Quat::Euler(0, 40, 0) * Quat::Euler(30, 0, 0) * Quat::Euler(0, 0, 50);
    EXPECT_NEAR(std::fabs(Quat::Dot(q, composed)), 1.0f, 1e-6f);
}

TEST(QuatTest, EulerAnglesReadBackIn0To360) {
    struct Case {
        Vec3 in, out;
    };
    for (Case c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, -20, -30}, {350, 340, 330}},
                   Case{{0, 370, 0}, {0, 10, 0}}, Case{{80, 200, 5}, {80, 200, 5}}}) {
        Vec3 e = Quat::Euler(c.in).EulerAngles();
        ExpectVec(e, c.out, 1e-2f);
        EXPECT_GE(e.y, 0);
        EXPECT_LT(e.y, 360);
    }
    // Straight down still gives back the same rotation.
    Quat down = Quat::Euler(90, 30, 0);
    EXPECT_NEAR(std::fabs(Quat::Dot(Quat::Euler(down.EulerAngles()), down)), 1.0f, 1e-5f);
}

TEST(QuatTest, LookRotationAndBlend) {
    ExpectVec(Quat::LookRotation({1, 0, 1}) * Vec3::Forward(), Vec3{1, 0, 1}.Normalized());
    EXPECT_NEAR(Quat::LookRotation({1, 0, 0}).EulerAngles().y, 90, 1e-3);
    ExpectVec(Quat::LookRotation({0, -1, 0}) * Vec3::Forward(), Vec3::Down());  // up parallel to forward
    EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
    // The blend is linear in the components, then normalised; the weight is clamped.
    Quat a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
    Quat half = Quat::Nlerp(a, b, 0.5f);
    EXPECT_NEAR(half.EulerAngles().y, 45, 1e-3);
    EXPECT_EQ(Quat::Nlerp(a, b, 2.0f), b.Normalized());
}

TEST(CurveTest, HermiteBetweenKeysAndHeldOutside) {
    // 2s - s^2 over one second: value 0.75 at half time.
    Curve c{{0, 0, 2, 2}, {1, 1, 0, 0}};
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.75f);
    EXPECT_FLOAT_EQ(c.Evaluate(5), 1);
    Curve unsorted{{2, 5, 0, 0}, {0, 1, 0, 0}};
    EXPECT_FLOAT_EQ(unsorted.Evaluate(0), 1);
    EXPECT_FLOAT_EQ(unsorted.Evaluate(1), 3);  // flat tangents: smoothstep midpoint
    EXPECT_FLOAT_EQ(Curve{}.Evaluate(1), 0);
}

TEST(SmoothDampTest, ApproachesWithoutOvershootAndStopsAtTheTarget) {
    float v = 0, x = 0;
    float prev = 0;
    for (int i = 0; i < 200; ++i) {
        x = SmoothDamp(x, 10, v, 0.3f, 0.02f);
        ASSERT_LE(x, 10);
        ASSERT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10, 1e-3);
    // One step, worked by hand: s = 0.3, w = 6.667, x = 0.1333, k = 1 / (1 + x + 0.48x^2 + 0.235x^3).
    float vel = 0;
    float out = SmoothDamp(0.0f, 1.0f, vel, 0.3f, 0.02f);
    double w = 2 / 0.3, xx = w * 0.02, k = 1 / (1 + xx + 0.48 * xx * xx + 0.235 * xx * xx * xx);
    double temp = (0 + w * -1.0) * 0.02;
    EXPECT_NEAR(out, 1 + (-1 + temp) * k, 1e-6);
    EXPECT_NEAR(vel, (0 - w * temp) * k, 1e-5);
    // A fast approach would pass the target: it is clamped there with zero velocity.
    Vec3 vv{50, 0, 0};
    Vec3 r = SmoothDamp(Vec3{0, 0, 0}, Vec3{1, 0, 0}, vv, 0.3f, 0.1f);
    EXPECT_EQ(r, (Vec3{1, 0, 0}));
    EXPECT_EQ(vv, Vec3::Zero());
}

TEST(RgbaTest, HsvRoundTrip) {
    for (Rgba c : {Rgba{1, 0, 0}, Rgba{0.2f, 0.6f, 0.4f}, Rgba{0.5f, 0.5f, 0.5f}, Rgba{0.1f, 0.2f, 0.9f}}) {
        float h, s, v;
        c.ToHSV(h, s, v);
        Rgba back = Rgba::FromHSV(h, s, v);
        EXPECT_NEAR(back.r, c.r, 1e-5);
        EXPECT_NEAR(back.g, c.g, 1e-5);
        EXPECT_NEAR(back.b, c.b, 1e-5);
    }
    float h, s, v;
    Rgba{0, 1, 0}.ToHSV(h, s, v);
    EXPECT_NEAR(h, 1.0f / 3, 1e-6);
}

}  // namespace
