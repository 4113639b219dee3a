// bench_render: what a frame of drawing costs at the phone's 1080 x 1920, off-screen. Prints
//   render level <N> <mean ms> <p99 ms> <draw calls> draw_calls
// for the real game (level N started from the loading scene as a player's run is, then put
// into the state a case asks for, HUD included: level 1 in play, level 10 in the frame of a
// big break, its boxes and crates broken at once beside the character), and
//   render 1080x1920 <mean ms> <p99 ms> <draw calls> draw_calls
// for the synthetic board of board_scene.h, kept as a fixed point of comparison.
// Each timed frame is a full draw of scene and HUD, finished on the GPU (glFinish); the world
// steps between frames (the character walks, animators move) outside the timing.
//   bench_render [--frames N] [--png DIR]   (DIR: one picture per case, to look at)

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "big_break.h"
#include "board_scene.h"
#include "control/new_joystick_controller.h"
#include "app/app.h"
#include "app/game_run.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/render/render_settings.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/null_haptics.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmup = 10;

struct Figures {
    double mean = 0, p99 = 0;
    int drawCalls = 0;
};

Figures Summarise(std::vector<double> ms, int drawCalls) {
    Figures f;
    for (double v : ms) f.mean += v;
    f.mean /= static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    f.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
    f.drawCalls = drawCalls;
    return f;
}

/// An off-screen target of exactly the phone's size, bound while it lives: the drawable of a
/// hidden offscreen window may not be the size asked for.
class PhoneTarget {
public:
    PhoneTarget() {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, rb_);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb_[1]);
    }
    ~PhoneTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(2, rb_);
    }
    PhoneTarget(const PhoneTarget&) = delete;
    PhoneTarget& operator=(const PhoneTarget&) = delete;

private:
    GLuint fbo_ = 0, rb_[2] = {0, 0};
};

/// Steps `step` (untimed) and draws `world` (timed) `frames` times after a warm-up; the draw
/// calls are the most that any timed frame took.
Figures TimeFrames(SceneRenderer& renderer, World& world, const std::function<void()>& step,
                   const std::function<const UiDrawList*()>& hud, int frames) {
    PhoneTarget target;
    std::vector<double> ms;
    int drawCalls = 0;
    for (int i = 0; i < kWarmup + frames; ++i) {
        step();
        auto t0 = std::chrono::steady_clock::now();
        renderer.Render(world, Camera::FindMain(world), kWidth, kHeight, hud());
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        if (i >= kWarmup) {
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            drawCalls = std::max(drawCalls, renderer.stats().drawCalls);
        }
    }
    return Summarise(std::move(ms), drawCalls);
}

// ---- the real game -------------------------------------------------------------------------

/// One run of the game with its own settings store and services, started from the loading
/// scene on a chosen level.
struct GameRunner {
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    NullHaptics haptics;
    InputEventQueue queue;
    std::unique_ptr<GameRun> session;
    int frame = 0;

    GameRunner() {
        GameRunConfig config;
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        session = std::make_unique<GameRun>(config);
        session->UseServices(store.get(), &ads, &haptics);
        session->input().SetSource(&queue);
    }
    ~GameRunner() { session.reset(); }
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    World& world() { return session->world(); }
    void Frame() {
        ++frame;
        session->Frame(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Level `level` (1..10) loaded from the loading scene, waiting in its main menu.
    bool StartLevel(int level, std::string& error) {
        const int index = level + 2;
        store->SetInt("CurrentLevel", index);
        if (!session->Start(0, error)) return false;
        for (int i = 0; i < 240 && world().activeScene() != index; ++i) Frame();
        if (world().activeScene() != index) {
            error = "level " + std::to_string(level) + " did not load";
            return false;
        }
        Frames(30);
        return true;
    }
};

/// What a case does once its level has loaded, before the timed frames, and on every frame
/// between them (its input).
struct Setup {
    std::function<void(GameRunner&)> once;
    std::function<void(GameRunner&)> perFrame;
};

/// In play: a tap on the start control, then a finger held below the middle of the screen and
/// circled, so that the character walks loops on the first board with the camera following.
Setup InPlay() {
    Setup s;
    s.once = [](GameRunner& g) {
        const Vec2 tap{kWidth / 2.0f, kHeight / 2.0f};
        g.queue.Push(InputEvent::Down(tap));
        g.Frame();
        g.queue.Push(InputEvent::Up(tap));
        g.Frames(10);
        g.queue.Push(InputEvent::Down({kWidth / 2.0f, kHeight * 0.35f}));
        g.Frames(30);
    };
    s.perFrame = [](GameRunner& g) {
        const Vec2 centre{kWidth / 2.0f, kHeight * 0.35f};
        const float a = static_cast<float>(g.frame) * kDt * 3.0f;
        g.queue.Push(InputEvent::Move(centre + Vec2{std::cos(a), std::sin(a)} * 240.0f));
    };
    return s;
}

/// In the frame of a big break: in play as above, then three coin boxes and an explosive crate
/// set beside the character and, with them, every box and crate of the level, all broken at
/// once; the timed frames draw their pieces flying and the coins spilling.
Setup InBigBreak() {
    Setup s = InPlay();
    const auto play = s.once;
    s.once = [play](GameRunner& g) {
        play(g);
        World::Scope scope(g.world());
        const NewJoystickController* root = g.world().FindFirst<NewJoystickController>();
        const Vec3 at = (root ? root->transform().position() : Vec3{}) + Vec3{1.5f, -0.5f, 1.5f};
        bench::BigBreak big;
        std::string error;
        if (!big.Spawn(at, error)) {
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
            return;
        }
        g.Frames(30);
        big.AddAllOf(g.world());
        const int pieces = big.Break();
        std::fprintf(stderr, "bench_render: the break: %zu boxes and %zu crates, %d pieces\n", big.boxes.size(),
                     big.crates.size(), pieces);
    };
    return s;
}

/// Draws level `level` of the real game after `setup`; prints its line.
bool RenderLevel(SceneRenderer& renderer, int level, const Setup& setup, int frames, const std::string& png) {
    GameRunner g;
    std::string error;
    if (!g.StartLevel(level, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return false;
    }
    if (setup.once) setup.once(g);
    Figures f = TimeFrames(
        renderer, g.world(),
        [&] {
            if (setup.perFrame) setup.perFrame(g);
            g.Frame();
        },
        [&] { return &g.session->ui().drawList(); }, frames);
    if (!png.empty()) {
        std::string file = png + "/level" + std::to_string(level) + ".png";
        if (!SaveScreenshot(renderer, g.world(), kWidth, kHeight, file, error, &g.session->ui().drawList()))
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    }
    std::printf("render level %d %.2f %.2f %d draw_calls\n", level, f.mean, f.p99, f.drawCalls);
    std::fprintf(stderr, "bench_render: level %d: %zu objects, %d opaque, %d blended\n", level, g.world().objectCount(),
                 renderer.stats().opaque, renderer.stats().blended);
    return true;
}

// ---- the synthetic board -------------------------------------------------------------------

bool RenderBoardScene(SceneRenderer& renderer, int frames, const std::string& png) {
    UiSystem ui;
    RenderSettings lighting;
    World world;
    world.AddSystem(&ui);
    world.AddSystem(&lighting);
    ui.SetScreenSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    BoardSceneCounts counts = BuildBoardScene(world, ui, lighting);
    std::fprintf(stderr, "bench_render: board scene: %d opaque, %d blended, %d HUD images, %d texts\n", counts.opaque,
                 counts.blended, counts.hudImages, counts.hudTexts);
    Figures f = TimeFrames(
        renderer, world, [&] { world.Frame(kDt); }, [&] { return &ui.drawList(); }, frames);
    std::string error;
    if (!png.empty() &&
        !SaveScreenshot(renderer, world, kWidth, kHeight, png + "/board_scene.png", error, &ui.drawList()))
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    std::printf("render %dx%d %.2f %.2f %d draw_calls\n", kWidth, kHeight, f.mean, f.p99, f.drawCalls);
    world.RemoveSystem(&lighting);
    world.RemoveSystem(&ui);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 120;
    std::string png;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--png") && i + 1 < argc) png = argv[++i];
    }
    Window window;
    Window::Options o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.offscreen = true;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    if (!window.Open(o, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    Log::SetEcho(false);
    RegisterAllTypes();
    SceneRenderer renderer;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "bench_render: %s\n", window.glDescription().c_str());

    bool ok = RenderLevel(renderer, 1, InPlay(), frames, png);
    ok = RenderLevel(renderer, 10, InBigBreak(), frames, png) && ok;
    ok = RenderBoardScene(renderer, frames, png) && ok;
    renderer.Shutdown();
    return ok ? 0 : 1;
}
