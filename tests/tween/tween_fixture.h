#pragma once
// A world with a tween system, stepped in even frames.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

struct TweenFixture : ::testing::Test {
    Tweens tweens;  // systems outlive the world
    World world{WorldConfig{.maximumDeltaTime = 1.0f}};
    float dt = 0.05f;

    TweenFixture() { world.AddSystem(&tweens); }

    /// Steps whole frames covering `seconds`.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) world.Frame(dt);
    }
    double Now() const { return world.time().time; }
};
