// Cost of the UI per frame: building the draw list of a HUD-sized tree (bars, labels with
// numbers and coins, a skin-shop grid) and hit-testing a tap against it.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace {

// The UI system is declared before the world that is given its address, so it is destroyed after
// it. The bars and labels are plain pointers to components, usable only while this world lives.
struct Hud {
    UiSystem ui;
    World world;
    std::vector<UiImage*> bars;
    std::vector<Text*> labels;

    explicit Hud(int cells) {
        world.AddSystem(&ui);
        ui.SetScreenSize({1080, 2340});
        SceneObject* root = world.CreateObject("Canvas");
        root->AddComponent<Canvas>();
        auto add = [&](SceneObject* parent, Vec2 pos, Vec2 size) {
            auto* rt = world.CreateObject("E", parent)->AddComponent<RectTransform>();
            rt->sizeDelta = size;
            rt->SetAnchoredPosition(pos);
            return rt;
        };
        for (int i = 0; i < 3; ++i) {
            UiImage* bar = add(root, {-300.0f + i * 300, 800}, {250, 30})->object().AddComponent<UiImage>();
            // The fill type goes with fillAmount, which BM_BuildDrawList changes on every pass.
            bar->imageType = UiImage::Type::Filled;
            bars.push_back(bar);
        }
        for (int i = 0; i < 4; ++i) {
            Text* t = add(root, {0, 600.0f - i * 100}, {600, 90})->object().AddComponent<Text>();
            t->SetText("+{0}<sprite=0>", 100 * i);
            labels.push_back(t);
        }
        RectTransform* list = add(root, {0, -200}, {1000, 1200});
        auto* grid = list->object().AddComponent<GridLayoutGroup>();
        // Three cells and two gaps take 3 * 300 + 2 * 20 = 940 of the list's 1000 width; a fourth
        // would need 1260.
        grid->cellSize = {300, 300};
        grid->spacing = {20, 20};
        for (int i = 0; i < cells; ++i) {
            RectTransform* cell = add(&list->object(), {}, {300, 300});
            cell->object().AddComponent<UiImage>();
            Text* price = add(&cell->object(), {0, -100}, {280, 80})->object().AddComponent<Text>();
            // The format groups thousands, so i = 12 gives 12,000 and prices differ in length.
            price->SetText("{0:#,0} <sprite=0>", 1000 * i);
        }
    }
};

void BM_BuildDrawList(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    UiDrawList list;
    float t = 0;
    for (auto _ : state) {
        // The bars move every frame, as the completion bars do; the labels stay.
        t += 0.01f;
        // Keeping only the fraction makes the fill wrap round below 1: t = 2.37 gives 0.37.
        for (UiImage* bar : hud.bars) bar->fillAmount = t - static_cast<int>(t);
        hud.ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // Read after the loop, so the sizes are those of the last list built.
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
// Two grid sizes show how the cost grows with cells, each of which adds one image and one text.
BENCHMARK(BM_BuildDrawList)->Arg(8)->Arg(32);

// Uses eight cells, like the smaller BM_BuildDrawList case, but changes a label's text instead of
// the bars.
void BM_Relabel(benchmark::State& state) {
    Hud hud(8);
    UiDrawList list;
    int coins = 0;
    for (auto _ : state) {
        // A coin counter changing every frame lays its label out again.
        hud.labels[0]->SetText("{0}", ++coins);
        hud.ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
}
BENCHMARK(BM_Relabel);

void BM_TapHitTest(benchmark::State& state) {
    Hud hud(32);
    // The result is used nowhere else, so DoNotOptimize keeps the compiler from dropping the call.
    for (auto _ : state) benchmark::DoNotOptimize(hud.ui.ButtonAt({540, 900}));
}
BENCHMARK(BM_TapHitTest);

}  // namespace

BENCHMARK_MAIN();
