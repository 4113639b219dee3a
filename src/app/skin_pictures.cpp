// The skin picture tool as a command: `boardbrawl --skin-pictures DIR [--upscale K]` plays the
// skin showcase scene off screen and has its screenshot taker walk the showcase, writing one
// transparent PNG per skin into DIR. The showcase camera is kShowcasePixels square, so the
// pictures are kShowcasePixels times K pixels square (256 with the default K of 4).

#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/drawing.h"
#include "app/game_run.h"
#include "platform/assets/scene_manager.h"
#include "platform/render/scene_capture.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/window.h"
#include "skins/epi_showcase.h"
#include "skins/skin_screenshot_taker.h"

namespace {
/// Width and height of the showcase camera's picture before the upscale, pixels.
constexpr int kShowcasePixels = 64;
/// The scene the pictures are taken in; it is not in the build list.
constexpr const char* kShowcaseScene = "scenes/skin_showcase";
constexpr float kStep = 1.0f / 60.0f;
}  // namespace

int App::TakeSkinPictures() {
    const Options& o = options_;
    Window window;
    SceneRenderer renderer;
    if (!OpenDrawing(true, window, renderer)) return 1;
    GameRunConfig config;
    config.seed = o.seed;
    config.assets = o.assets;
    config.trace = o.trace;
    config.screenWidth = config.screenHeight = kShowcasePixels;
    GameRun run(config);
    if (!run.ok()) {
        std::fprintf(stderr, "boardbrawl: %s\n", run.error().c_str());
        return 1;
    }
    SceneCapture capture(renderer);
    run.world().AddSystem(&capture);
    run.ui().SetDrawing(false);
    std::vector<std::string> errors;
    if (!run.scenes().LoadScene(kShowcaseScene, &errors)) {
        std::fprintf(stderr, "boardbrawl: skin-pictures: cannot load %s\n", kShowcaseScene);
        for (const std::string& e : errors) std::fprintf(stderr, "  %s\n", e.c_str());
        return 1;
    }
    SkinScreenshotTaker* taker = run.world().FindFirst<SkinScreenshotTaker>();
    if (!taker) {
        std::fprintf(stderr, "boardbrawl: skin-pictures: %s has no active SkinScreenshotTaker\n", kShowcaseScene);
        return 1;
    }
    taker->outputFolder = o.skinPictures;
    if (o.upscale) taker->UpScale = *o.upscale;
    // One frame first, so the showcase's objects have had their first frame.
    run.Frame(kStep);
    taker->TakeAllScreenshots();
    const size_t objects = taker->epiShowCase ? taker->epiShowCase->showcaseObjects.size() : 0;
    for (size_t frame = 0; taker->takingScreenshots() && frame < 2 * objects + 4; ++frame) run.Frame(kStep);
    for (const std::string& file : taker->written) std::printf("%s\n", file.c_str());
    for (const std::string& why : taker->failures) std::fprintf(stderr, "boardbrawl: skin-pictures: %s\n", why.c_str());
    std::printf("skin-pictures: %zu picture(s) of %zu object(s) written into %s\n", taker->written.size(), objects,
                o.skinPictures.c_str());
    std::string error;
    if (!run.Finish(error)) std::fprintf(stderr, "boardbrawl: %s\n", error.c_str());
    return taker->failures.empty() && taker->written.size() == objects ? 0 : 1;
}
