// Cost of the frame loop with 10,000 running interpolation routines, and the heap allocations
// per frame once they run (the goal is zero).
//
// Prints: routines 10000 <us> us_per_frame <n> allocs_per_frame

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "anim/custom_curve.h"
#include "anim/magic_lerp.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include "support/alloc_counter.h"

namespace {
struct Host : Component {
    float value = 0;
};
}  // namespace

int main(int argc, char** argv) {
    const int kRoutines = 10000;
    const int kHosts = 100;
    const int kWarmup = 30;
    const int kFrames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    Log::SetEcho(false);

    World world;
    std::vector<Host*> hosts;
    for (int i = 0; i < kHosts; ++i) hosts.push_back(world.CreateObject("host")->AddComponent<Host>());
    world.Frame(1.0f / 60);
    // Long animations, so that every routine is still running when measured.
    for (int i = 0; i < kRoutines; ++i) {
        Host* h = hosts[static_cast<size_t>(i % kHosts)];
        MagicLerp::FloatLerp(
            0, 1, CustomCurve::SlopeUpEasyIn(1000.0f + static_cast<float>(i), 2), [h](float v) { return h->value = v; },
            *h, 0);
    }
    for (int i = 0; i < kWarmup; ++i) world.Frame(1.0f / 60);

    long allocsBefore = AllocCounter::Total();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) world.Frame(1.0f / 60);
    auto t1 = std::chrono::steady_clock::now();
    long allocs = AllocCounter::Total() - allocsBefore;

    if (world.routines().running() != static_cast<size_t>(kRoutines)) {
        std::fprintf(stderr, "expected %d running routines, found %zu\n", kRoutines, world.routines().running());
        return 1;
    }
    double us = std::chrono::duration<double, std::micro>(t1 - t0).count() / kFrames;
    std::printf("routines %d %.1f us_per_frame %.2f allocs_per_frame\n", kRoutines, us,
                static_cast<double>(allocs) / kFrames);
    return 0;
}
