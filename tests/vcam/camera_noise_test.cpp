// The shake noise: bounded, smooth, and the same for the same seed.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/vcam/camera_noise.h"

namespace {

// Samples one channel of one seed every 0.001 over 20 time units, tracking the lowest value, the
// highest and the largest step, and checks them after the loop. Each sample is also compared with
// another seed and another channel at the same time.
TEST(CameraNoise, BoundedSmoothAndRepeatableBySeed) {
    float lo = 0, hi = 0, largestStep = 0;
    int differentFromOtherSeed = 0, differentFromOtherChannel = 0;
    float previous = CameraNoise::Sample(7, 0, 0);
    for (int i = 1; i <= 20000; ++i) {
        double t = i * 0.001;
        float v = CameraNoise::Sample(7, 0, t);
        EXPECT_EQ(v, CameraNoise::Sample(7, 0, t)) << "same input, same value";
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        largestStep = std::max(largestStep, std::fabs(v - previous));
        previous = v;
        if (v != CameraNoise::Sample(8, 0, t)) ++differentFromOtherSeed;
        if (v != CameraNoise::Sample(7, 1, t)) ++differentFromOtherChannel;
    }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, -0.3f) << "it actually swings both ways";
    EXPECT_GT(hi, 0.3f);
    EXPECT_LT(largestStep, 0.02f) << "no jumps between lattice points";
    // Two unrelated curves may cross now and then, so 5 % of the 20000 samples may coincide.
    EXPECT_GT(differentFromOtherSeed, 19000);
    EXPECT_GT(differentFromOtherChannel, 19000);
}

}  // namespace
