// bench_level: the cost of one whole frame of level 1 (build index 3) without drawing: input,
// physics steps, fixed and frame updates, routines, tweens, the virtual cameras and the end of
// the frame, while the character walks a recorded path (replayed through the input recorder's
// replayer, as `--replay` does).
//
// Prints: level 3 walk mean_ms <mean> p99_ms <99th percentile>
// and, on a second line, which board was measured. When the level scene has no movement root
// yet, a stand-in board is built in code: a floor with a few crates to bump into.
//
// Usage: bench_level [frames]   (default 3000 measured frames after 120 warm-up frames)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "control/input_manager.h"
#include "control/movement_components.h"
#include "control/new_joystick_controller.h"
#include "platform/app/app.h"
#include "flow/flow_components.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_recording.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/material_library.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/tween/tweens.h"
#include "platform/vcam/vcam_system.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLevelBuildIndex = 3;

// A walk of `frames` frames: loops of touches that steer round a square with lifts between
// them, so the run has turns, glides and fresh joystick centres.
std::string WalkRecording(int frames) {
    std::ostringstream out;
    out << nlohmann::json{{"recording", "boardbrawl-input"}, {"version", 1}, {"seed", 1}, {"dt", kDt}}.dump() << '\n';
    const float dirs[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    bool held = false;
    for (int f = 1; f <= frames; ++f) {
        int phase = (f / 90) % 4;  // 1.5 s per side
        int inPhase = f % 90;
        bool wantHeld = inPhase < 80;  // lift for the last 10 frames of a side
        float cx = 540, cy = 800;
        float x = cx + dirs[phase][0] * 220 + (inPhase % 7) * 3.0f;
        float y = cy + dirs[phase][1] * 220;
        nlohmann::json line = {{"frame", f}, {"dt", kDt}, {"held", wantHeld}, {"down", wantHeld && !held},
                               {"up", !wantHeld && held}, {"pos", {wantHeld ? x : cx, wantHeld ? y : cy}},
                               {"screen", {1080, 1920}}};
        held = wantHeld;
        out << line.dump() << '\n';
    }
    return out.str();
}

void AddBox(SceneObject& o, Vec3 size) {
    BoxCollider* box = o.AddComponent<BoxCollider>();
    box->size = size;
    box->ShapeChanged();
}

// The stand-in: a 24 x 24 m board on the "Ground" layer, walls round it, a few crates, and
// the game's movement root from its template. False (with `error`) when the template fails.
bool BuildStandInBoard(World& world, AssetDatabase& assets, std::string& error) {
    int ground = std::max(0, world.NameToLayer("Ground"));
    SceneObject* floor = world.CreateObject("Floor");
    floor->SetLayer(ground);
    floor->transform.SetPosition({0, -0.5f, 0});
    AddBox(*floor, {24, 1, 24});
    const float walls[4][4] = {{0, 12.5f, 25, 1}, {0, -12.5f, 25, 1}, {12.5f, 0, 1, 25}, {-12.5f, 0, 1, 25}};
    for (const auto& w : walls) {
        SceneObject* wall = world.CreateObject("Wall");
        wall->SetLayer(ground);
        wall->transform.SetPosition({w[0], 1, w[1]});
        AddBox(*wall, {w[2], 2, w[3]});
    }
    for (int i = 0; i < 12; ++i) {
        SceneObject* crate = world.CreateObject("Crate");
        crate->transform.SetPosition({-8.0f + static_cast<float>(i % 4) * 5.0f, 0.5f, -6.0f + static_cast<float>(i / 4) * 6.0f});
        crate->AddComponent<Rigidbody>()->mass = 2;
        crate->AddComponent<BoxCollider>();
    }
    std::shared_ptr<const Template> t = assets.LoadTemplate("templates/player_root", error);
    if (!t) return false;
    std::vector<std::string> errors;
    SpawnPose pose{{0, 0.02f, -4}, Quat::Identity()};
    if (!InstantiateInto(world, *t, nullptr, &pose, &errors)) {
        error = errors.empty() ? "templates/player_root did not spawn" : errors.front();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    const int warmUp = 120;
    RegisterAllTypes();
    RegisterPhysicsComponents();
    RegisterMovementComponents();
    RegisterFlowComponents();

    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    Services::store = store.get();
    Services::ads = &ads;

    PointerReplayer walk;
    std::istringstream text(WalkRecording(warmUp + frames));
    std::string error;
    if (!walk.Read(text, "walk", error)) {
        std::fprintf(stderr, "bench_level: %s\n", error.c_str());
        return 1;
    }

    InputSystem input;
    Tweens tweens;
    VcamSystem vcams;
    AssetDatabase assets(AssetDatabase::DefaultRoot());
    std::unique_ptr<SceneManager> scenes;
    std::string board;
    // Project data the scenes rely on: the shared materials and the physics layers.
    if (!MaterialLibrary::Global().LoadFile(assets.root() + "/materials.json", error))
        std::fprintf(stderr, "bench_level: %s\n", error.c_str());
    PhysicsSettings physicsSettings;
    if (!PhysicsSettings::Load(assets.root() + "/physics.json", physicsSettings, error))
        std::fprintf(stderr, "bench_level: %s\n", error.c_str());
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    {
        World world;
        input.SetSource(&walk);
        world.AddSystem(&input);
        auto physics = std::make_unique<PhysicsWorld>(world);
        physicsSettings.Apply(world, physics.get());
        scenes = std::make_unique<SceneManager>(world, assets);
        world.AddSystem(scenes.get());
        world.AddSystem(&tweens);
        world.AddSystem(&vcams);

        std::vector<std::string> errors;
        bool loaded = scenes->sceneCountInBuildSettings() > kLevelBuildIndex && scenes->LoadScene(kLevelBuildIndex, &errors);
        // After the load, which replaces every object of the scene before it.
        if (!InputManager::Instance) world.CreateObject("InputManager")->AddComponent<InputManager>();
        if (loaded && world.FindFirst<NewJoystickController>()) {
            board = scenes->SceneName(kLevelBuildIndex);
        } else {
            board = loaded ? "stand-in (the level scene has no movement root yet)" : "stand-in (the level scene did not load)";
            if (!BuildStandInBoard(world, assets, error)) {
                std::fprintf(stderr, "bench_level: %s\n", error.c_str());
                return 1;
            }
        }
        for (int f = 0; f < warmUp; ++f) world.Frame(walk.NextFrameDt(kDt));
        for (int f = 0; f < frames; ++f) {
            auto t0 = std::chrono::steady_clock::now();
            world.Frame(walk.NextFrameDt(kDt));
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        NewJoystickController* c = world.FindFirst<NewJoystickController>();
        Vec3 p = c ? c->object().transform.position() : Vec3{};
        board += " objects " + std::to_string(world.objectCount()) + " end " + std::to_string(p.x) + "," +
                 std::to_string(p.y) + "," + std::to_string(p.z);
        while (!world.roots().empty()) world.DestroyImmediate(world.roots().back());
        world.RemoveSystem(scenes.get());
        physics.reset();
    }
    Services::store = nullptr;
    Services::ads = nullptr;

    double sum = 0;
    for (double v : ms) sum += v;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    size_t p99 = std::min(sorted.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(sorted.size())));
    std::printf("level %d walk mean_ms %.4f p99_ms %.4f\n", kLevelBuildIndex, sum / static_cast<double>(ms.size()), sorted[p99]);
    std::printf("board: %s, %d frames of %.4f s\n", board.c_str(), frames, kDt);
    return 0;
}
