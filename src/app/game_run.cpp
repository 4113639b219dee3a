/*
 * Assembles a World with its systems in a fixed order, then loads a scene on request. Trouble
 * during construction does not throw: it gathers in error_, and Start refuses to load while that
 * text is non-empty. Callers construct the run, add services, start it, play frames and call
 * Finish at the end to learn whether the recording was written.
 */
#include "app/game_run.h"

#include <filesystem>

#include "platform/assets/scene_manager.h"
#include "platform/input/pointer_recording.h"
#include "platform/physics/physics_world.h"
#include "platform/render/material_library.h"
#include "platform/services/ad_service.h"
#include "platform/services/haptics.h"
#include "platform/store/settings_store.h"

// Success is judged by comparing the error count before and after, so entries already in the list
// do not make it false. A missing materials file is skipped without an error, while the physics
// path goes to its loader either way.
bool LoadProjectData(const std::string& root, MaterialLibrary& materials, PhysicsSettings& physics,
                     std::vector<std::string>& errors) {
    size_t before = errors.size();
    std::string error;
    std::string path = root + "/" + kMaterialsFile;
    if (std::filesystem::exists(path) && !materials.LoadFile(path, error)) errors.push_back(error);
    if (!PhysicsSettings::Load(root + "/" + kPhysicsFile, physics, error)) errors.push_back(error);
    return errors.size() == before;
}

// Hands the frame's input to the UI: the pointer for taps, the screen size for the canvases.
class GameRun::UiInputBridge final : public WorldSystem {
public:
    UiInputBridge(InputSystem& input, UiSystem& ui) : input_(input), ui_(ui) {}
    void BeginFrame() override {
        const InputState& s = input_.state();
        Vec2 size{static_cast<float>(s.width()), static_cast<float>(s.height())};
        if (size.x != size_.x || size.y != size_.y) {
            size_ = size;
            ui_.SetScreenSize(size);
        }
        ui_.SetPointer(UiPointer{s.pointerHeld(), s.pointerDown(), s.pointerUp(), s.pointer()});
    }

private:
    InputSystem& input_;
    UiSystem& ui_;
    // Matches no real screen, so the first BeginFrame passes the size on whatever it is.
    Vec2 size_{-1, -1};
};

GameRun::GameRun(const GameRunConfig& config)
    : assets_(config.assets.empty() ? AssetDatabase::DefaultRoot() : config.assets) {
    std::vector<std::string> errors;
    if (!LoadProjectData(assets_.root(), materials_, physicsSettings_, errors))
        for (const std::string& e : errors) AddError(e);
    bridge_ = std::make_unique<UiInputBridge>(input_, ui_);
    WorldConfig wc;
    wc.seed = config.seed;
    wc.maximumDeltaTime = config.maximumDeltaTime;
    world_ = std::make_unique<World>(wc);
    World& world = *world_;
    if (std::string e; !config.trace.empty() && !world.trace().Open(config.trace, &e)) AddError(e);

    // The order of the systems is the order of their calls within each phase of a frame.
    world.AddSystem(&input_);
    if (!config.record.empty()) {
        recorder_ = std::make_unique<PointerRecorder>(config.record, config.seed, config.recordDt);
        if (!recorder_->ok()) AddError(recorder_->error());
        world.AddSystem(recorder_.get());
    }
    // Sits between the two systems it connects: after input_, whose state it reads, and before
    // ui_, which then has this frame's pointer and size when its turn comes.
    world.AddSystem(bridge_.get());
    world.AddSystem(&ui_);
    physics_ = std::make_unique<PhysicsWorld>(world);  // adds itself
    physicsSettings_.Apply(world, physics_.get());
    scenes_ = std::make_unique<SceneManager>(world, assets_);
    world.AddSystem(scenes_.get());
    world.AddSystem(&tweens_);
    world.AddSystem(&vcams_);
    world.AddSystem(&renderSettings_);
    world.AddSystem(&materials_);
    world.AddSystem(&assets_);
    input_.state().SetScreenSize(config.screenWidth, config.screenHeight);
}

// The world is the last member, so it goes first: its objects are destroyed while every system
// still runs, then the systems go.
GameRun::~GameRun() = default;

void GameRun::UseServices(SettingsStore* store, AdService* ads, Haptics* haptics) {
    // The list is typed as WorldSystem* because the three pointers have different types; a null
    // one stays null in the conversion and is skipped.
    for (WorldSystem* s : std::initializer_list<WorldSystem*>{store, ads, haptics})
        if (s) world_->AddSystem(s);
}

bool GameRun::Finish(std::string& error) {
    if (!recorder_) return true;
    // Closed before the error is read, so that a failure in the last writes counts too.
    recorder_->Close();
    if (recorder_->error().empty()) return true;
    error = recorder_->error();
    return false;
}

bool GameRun::Start(int buildIndex, std::string& error) {
    if (!ok()) {
        error = error_;
        return false;
    }
    std::vector<std::string> errors;
    // With no scenes in the build settings LoadScene is not called, and the message is the
    // headline alone; otherwise each loading error follows on its own line.
    if (scenes_->sceneCountInBuildSettings() == 0 || !scenes_->LoadScene(buildIndex, &errors)) {
        error = "cannot load scene " + std::to_string(buildIndex);
        for (const std::string& e : errors) error += "\n" + e;
        return false;
    }
    return true;
}
