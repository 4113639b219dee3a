// The ragdoll crowd scenes ("pile" and "walkers" for N = 10, 50, 200) stepped through the
// engine, with characters built from the game's body plan template as the game builds them,
// and, in the same run, by Bullet directly. One line per run:
//   crowd SCENE N mean_ms p99_ms raw_mean_ms ratio
// (ratio = engine mean / raw mean). `--quick` runs fewer steps, for a smoke test;
// `--only SCENE N` runs one of them; `--engine` skips the raw run (for profiling).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine_crowd.h"
#include "raw_crowd.h"

namespace {

struct Figures {
    double mean = 0, p99 = 0;
};

Figures Summarise(std::vector<double> ms) {
    Figures f;
    f.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    f.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size())))];
    return f;
}

template <class Scene>
double TimeStep(Scene& scene) {
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    scene.Step();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, engineOnly = false;
    const char* onlyScene = nullptr;
    int onlyN = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) quick = true;
        else if (std::strcmp(argv[i], "--engine") == 0) engineOnly = true;
        else if (std::strcmp(argv[i], "--only") == 0 && i + 2 < argc) {
            onlyScene = argv[i + 1];
            onlyN = std::atoi(argv[i + 2]);
            i += 2;
        }
    }
    int warmup = quick ? 10 : 100, steps = quick ? 50 : 500;
    for (const char* scene : {"pile", "walkers"}) {
        bool walkers = std::strcmp(scene, "walkers") == 0;
        for (int n : {10, 50, 200}) {
            if (onlyScene && (std::strcmp(onlyScene, scene) != 0 || onlyN != n)) continue;
            // Both worlds live side by side and are stepped in turns, so that a busy machine
            // slows both alike.
            std::vector<double> rawMs, engineMs;
            crowd::EngineCrowd e(walkers, n);
            for (const std::string& d : e.differences())
                std::printf("# the body plan template differs from the crowd scenes' plan: %s\n", d.c_str());
            std::unique_ptr<crowd::RawCrowd> r;
            if (!engineOnly) r = std::make_unique<crowd::RawCrowd>(walkers, n);
            for (int i = 0; i < warmup; ++i) {
                e.Step();
                if (r) r->Step();
            }
            for (int i = 0; i < steps; ++i) {
                engineMs.push_back(TimeStep(e));
                if (r) rawMs.push_back(TimeStep(*r));
            }
            Figures engine = Summarise(engineMs);
            Figures raw = r ? Summarise(rawMs) : Figures{1, 1};
            long engineHits = e.hits(), rawHits = r ? r->hits() : 0;
            std::printf("crowd %s %d %.3f %.3f %.3f %.2f\n", scene, n, engine.mean, engine.p99, raw.mean,
                        engine.mean / raw.mean);
            if (walkers) std::printf("# walkers %d query hits: engine %ld raw %ld\n", n, engineHits, rawHits);
            std::fflush(stdout);
        }
    }
    return 0;
}
