// Easing: exact endpoints for every ease, and the shape that tells each one apart.

#include <gtest/gtest.h>

#include "platform/tween/ease.h"

namespace {

TEST(Ease, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
    const Ease all[] = {Ease::Default,    Ease::Linear,  Ease::InSine,    Ease::OutSine,   Ease::InOutSine,
                        Ease::InQuad,     Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,
                        Ease::InOutCubic, Ease::OutBack, Ease::OutBounce, Ease::OutElastic};
    for (Ease e : all) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(EvaluateEase(e, 0), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1), 1.0f);
        // Progress outside 0..1 (a jump past the end) holds the ends.
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f);
        // Close to the ends the curves are continuous with them.
        EXPECT_NEAR(EvaluateEase(e, 1e-4f), 0.0f, 0.01f);
        EXPECT_NEAR(EvaluateEase(e, 1 - 1e-4f), 1.0f, 0.01f);
    }
}

TEST(Ease, MidpointsTellTheEasesApart) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},   {Ease::Default, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},        {Ease::InOutSine, 0.5f, 0.5f},  {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::OutSine, 0.5f, 0.7071068f},  {Ease::OutCubic, 0.5f, 0.875f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f},  // the first landing touches the end value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, ElasticAndBackOvershootThenSettleWhileBounceNeverDoes) {
    float elasticMax = 0, backMax = 0, bounceMax = 0;
    for (int i = 1; i < 1000; ++i) {
        float t = i / 1000.0f;
        elasticMax = std::max(elasticMax, EvaluateEase(Ease::OutElastic, t));
        backMax = std::max(backMax, EvaluateEase(Ease::OutBack, t));
        bounceMax = std::max(bounceMax, EvaluateEase(Ease::OutBounce, t));
    }
    EXPECT_GT(elasticMax, 1.2f);
    EXPECT_NEAR(backMax, 1.1f, 0.01f);
    EXPECT_LE(bounceMax, 1.0f + 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::OutElastic, 0.9f), 1.0f, 0.01f);
}

}  // namespace
