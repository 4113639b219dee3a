#pragma once
// A world with the tween and scene systems over the fixture asset folder (tests/flow/data: a
// build of six scenes — loading, main, endless, three levels — with small board, corridor and
// enemy templates), the run's services, a trace file the tests read back, and helpers to
// start the game, load levels and step frames.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "anim/anim_components.h"
#include "characters/enemy.h"
#include "control/control_components.h"
#include "control/custom_cam.h"
#include "flow/board.h"
#include "flow/board_enemy.h"
#include "characters/characters_components.h"
#include "flow/flow_components.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/render/render_settings.h"
#include "platform/services/instant_ad_service.h"
#include "platform/store/settings_store.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/text.h"
#include "support/test_dir.h"
#include "ui/game_ui_components.h"
#include "ui/ui_manager.h"

inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

class FlowTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr int kLevelLayer = 8;

    // Systems are declared before the world so that they outlive it.
    Tweens tweens;
    RenderSettings lighting;
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    AssetDatabase assets{FLOW_TEST_DATA};
    std::unique_ptr<SceneManager> scenes;
    TestDir files;  // the trace; outlives the world that writes it
    World world;
    std::string tracePath = files.File("trace.jsonl");
    std::vector<std::string> warnings;

    FlowTest() {
        RegisterUiComponents();
        RegisterAnimComponents();
        RegisterRenderComponents();
        RegisterControlComponents();
        RegisterGameUiComponents();
        RegisterPhysicsComponents();
        RegisterFlowComponents();
        RegisterCharacterComponents();
        std::array<std::string, 32> layers;
        layers[kLevelLayer] = "Level";
        layers[20] = "Grabable";
        world.SetLayerNames(layers);
        scenes = std::make_unique<SceneManager>(world, assets);
        world.AddSystem(&tweens);
        world.AddSystem(scenes.get());
        world.AddSystem(&lighting);
        world.AddSystem(&assets);  // where Resources:: reads the Ending
        world.AddSystem(store.get());
        world.AddSystem(&ads);
        Log::SetEcho(false);
        Log::SetSink([this](Log::Level level, std::string_view m) {
            if (level == Log::Level::Warning) warnings.emplace_back(m);
        });
        world.trace().Open(tracePath);
    }
    ~FlowTest() override {
        world.trace().Close();
        Log::SetSink(nullptr);
        Log::SetEcho(true);
    }

    // ---- time ----------------------------------------------------------------------------
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    /// Runs frames until `seconds` more of game time have passed.
    void Step(float seconds) {
        const double until = world.time().time + seconds - 1e-4;
        while (world.time().time < until) world.Frame(kDt);
    }
    /// Runs frames until `done` holds (at most `maxFrames`); false when it never did.
    template <class F>
    bool RunUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world.Frame(kDt);
        }
        return done();
    }

    // ---- the game ----------------------------------------------------------------------------
    GameManager& Game() { return *GameManager::Instance; }
    LevelManager& Levels() { return *LevelManager::Instance; }
    Level& CurrentLevel() { return *LevelManager::Instance->currentLevel; }
    UIManager& Hud() { return *UIManager::Instance; }

    /// Opens the game as the program does: the loading scene, which loads the main scene and
    /// the stored level. Returns once the level has registered and the loading object is gone.
    void StartGame() {
        ASSERT_TRUE(scenes->LoadScene(0));
        ASSERT_TRUE(RunUntil([] { return LevelManager::Instance && LevelManager::Instance->currentLevel; }));
        ASSERT_TRUE(RunUntil([this] { return world.FindObject("Loading") == nullptr; }));
    }
    /// Loads the main scene alone (the managers, the HUD, the camera) and runs its first frame.
    void LoadMain() {
        ASSERT_TRUE(scenes->LoadScene(1));
        Frames(1);
        ASSERT_TRUE(LevelManager::Instance && GameManager::Instance && UIManager::Instance);
    }
    /// Runs frames until a level scene has registered with `index` and its first board is
    /// watched (one frame after the level's first frame).
    void WaitForLevel(int index) {
        ASSERT_TRUE(RunUntil([&] {
            LevelManager* lm = LevelManager::Instance.get();
            return lm && lm->currentLevel && lm->indexCurrentLevel == index && !lm->currentLevel->boards.empty() &&
                   lm->currentLevel->boards[0] && lm->currentLevel->boards[0]->checkEnemies;
        })) << "level "
            << index << " never started";
    }
    /// Runs `action`, then frames until a new level has registered with `index` and its first
    /// board is watched.
    template <class F>
    void Advance(int index, F action) {
        const size_t before = TraceOf("level_registered").size();
        action();
        ASSERT_TRUE(RunUntil([&] { return TraceOf("level_registered").size() > before; }))
            << "no level registered after the change to " << index;
        WaitForLevel(index);
    }
    /// Loads level `index` through the level manager (as a restart would) and waits for it.
    void LoadLevelIndex(int index) {
        Advance(index, [&] {
            Levels().indexCurrentLevel = index;
            Levels().LoadLevel();
        });
    }
    /// Defeats every enemy of a board, one per frame, as the death zone would.
    void DefeatAll(Board& board) {
        std::vector<Ref<BoardEnemy>> all = board.enemies;
        for (auto& e : all) {
            if (e) EnemyOf(e).DestroyEnemy();
            Frames(1);
        }
    }
    /// The enemy behind a board's entry (the boards know their enemies through BoardEnemy).
    static Enemy& EnemyOf(const Ref<BoardEnemy>& e) { return dynamic_cast<Enemy&>(*e); }
    static Enemy& EnemyAt(const Board& board, size_t i) { return EnemyOf(board.enemies.at(i)); }

    // ---- reading the run --------------------------------------------------------------------
    /// Every trace line of `type`, in order.
    std::vector<nlohmann::json> TraceOf(const std::string& type) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(tracePath);
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("type", "") == type) out.push_back(j);
        }
        return out;
    }
    /// The texts that floated up, in order.
    std::vector<std::string> FloatingTexts() const {
        std::vector<std::string> out;
        for (auto& j : TraceOf("floating_text")) out.push_back(j.value("text", ""));
        return out;
    }
    /// Build indices of the scenes loaded, in order.
    std::vector<int> LoadedScenes() const {
        std::vector<int> out;
        for (auto& j : TraceOf("scene_load"))
            if (j.value("ok", false)) out.push_back(j.value("index", -1));
        return out;
    }
    /// Names of the current level's boards.
    std::vector<std::string> BoardNames() {
        std::vector<std::string> out;
        for (auto& b : CurrentLevel().boards) out.push_back(b ? b->object().name() : "(none)");
        return out;
    }
};
