#pragma once
// A level played as a player plays it, headless: the game starts from its loading scene, which
// loads the main scene and the level; a scripted pointer (a finger pressed, dragged, lifted)
// drives it, or a recorded one plays back. The run's services are in-memory stand-ins: a
// settings store, adverts that close at once, haptics that do nothing. Header only: the
// targets that use it link bb_app.
//
//   LevelPlay play(LevelPlay::Options().Trace(dir.File("trace.jsonl")));
//   if (!play.Start(error)) ...
//   play.TapToStart();
//   play.Press(play.kStickCentre); play.Steer(target); play.Frames(30); play.Release();

#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "anim/base/vec.h"
#include "app/app.h"
#include "app/game_run.h"
#include "control/new_joystick_controller.h"
#include "flow/build_indices.h"
#include "flow/loading.h"
#include "flow/level.h"
#include "platform/core/log.h"
#include "platform/input/input_event.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_recording.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/null_haptics.h"
#include "platform/store/settings_store.h"

class LevelPlay {
public:
    static constexpr float kDt = 1.0f / 60.0f;
    /// Where a finger holds the joystick: below the middle of a 540 × 960 screen, clear of the
    /// start control.
    static constexpr Vec2 kStickCentre{270, 330};
    /// How far the finger is dragged from the centre: a full deflection.
    static constexpr float kStickReach = 150;

    struct Options {
        /// The level's build index (3 is level 1).
        int level = 3;
        uint64_t seed = 1;
        /// The game's own assets when empty.
        std::string assets;
        /// JSON-lines trace file, none when empty.
        std::string trace;
        /// Records the pointer of every frame here, none when empty.
        std::string record;
        /// Plays a recorded pointer back: the recording's file, when set.
        std::string replay;

        Options& Level(int buildIndex) { return level = buildIndex, *this; }
        Options& Seed(uint64_t s) { return seed = s, *this; }
        Options& Trace(std::string path) { return trace = std::move(path), *this; }
        Options& Record(std::string path) { return record = std::move(path), *this; }
        Options& Replay(std::string path) { return replay = std::move(path), *this; }
        /// Bonuses granted at the start of the level (the program's --bonus).
        std::vector<LevelBonus> bonuses;
        Options& Bonus(LevelBonus b) { return bonuses.push_back(b), *this; }
    };

    explicit LevelPlay(Options options) : options_(std::move(options)) {
        Log::SetEcho(false);
        RegisterAllTypes();
        GameRunConfig config;
        config.seed = options_.seed;
        config.assets = options_.assets;
        config.trace = options_.trace;
        config.record = options_.record;
        game_ = std::make_unique<GameRun>(config);
        game_->UseServices(store_.get(), &ads_, &haptics_);
        bonuses_.bonuses = options_.bonuses;
        if (!bonuses_.bonuses.empty()) game_->world().AddSystem(&bonuses_);
    }
    ~LevelPlay() { End(); }
    LevelPlay(const LevelPlay&) = delete;
    LevelPlay& operator=(const LevelPlay&) = delete;

    /// Starts from the loading scene and plays until the level is the active scene, then five
    /// frames more (the level has built its boards). False with `error` when it cannot.
    bool Start(std::string& error) {
        if (!game_->ok()) {
            error = game_->error();
            return false;
        }
        if (!options_.replay.empty()) {
            if (!replayer_.Open(options_.replay, error)) return false;
            game_->input().SetSource(&replayer_);
        } else {
            game_->input().SetSource(&queue_);
        }
        // The loading scene goes on to the asked level, as the program's --scene does.
        if (options_.level != BuildIndex::kFirstLevel) game_->world().AddSystem(&startingLevel_);
        if (!game_->Start(0, error)) return false;
        for (int i = 0; i < 120 && game_->world().activeScene() != options_.level; ++i) Frame();
        if (game_->world().activeScene() != options_.level) {
            error = "the loading scene did not lead to build index " + std::to_string(options_.level);
            return false;
        }
        Frames(5);
        root_ = game_->world().FindFirst<NewJoystickController>();
        if (!root_) {
            error = "the level has no player's movement root";
            return false;
        }
        return true;
    }

    /// Ends the run (its trace and recording are complete once it returns). Idempotent.
    void End() {
        if (!game_) return;
        std::string error;
        game_->Finish(error);
        game_.reset();
        Log::SetEcho(true);
    }

    GameRun& game() { return *game_; }
    /// The run's adverts: none rewarded is ready unless the test says so.
    InstantAdService& ads() { return ads_; }
    World& world() { return game_->world(); }
    /// The player's movement root.
    NewJoystickController& root() { return *root_; }
    Vec3 RootPosition() const { return root_->transform().position(); }

    /// One frame: the recording's own step when replaying, 1/60 s otherwise.
    void Frame() { game_->Frame(options_.replay.empty() ? kDt : replayer_.NextFrameDt(kDt)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Whether a replayed recording has played to its end.
    bool ReplayFinished() const { return replayer_.finished(); }

    void Press(Vec2 at) {
        finger_ = at;
        queue_.Push(InputEvent::Down(at));
    }
    void Move(Vec2 to) {
        finger_ = to;
        queue_.Push(InputEvent::Move(to));
    }
    void Release() { queue_.Push(InputEvent::Up(finger_)); }
    /// A tap: pressed in one frame, lifted in the next.
    void Tap(Vec2 at) {
        Press(at);
        Frame();
        Release();
        Frame();
    }
    /// A tap in the middle of the screen, where the start control is.
    void TapToStart() { Tap({270, 480}); }
    /// With the finger down at kStickCentre, drags it so that the joystick points from the
    /// player's root towards `target` (screen x is world x, screen y world z).
    void Steer(Vec3 target) {
        const Vec3 to = target - RootPosition();
        const Vec2 d{to.x, to.z};
        if (d.SqrLength() < 1e-8f) return;
        Move(kStickCentre + d.Normalized() * kStickReach);
    }

private:
    Options options_;
    std::unique_ptr<SettingsStore> store_ = SettingsStore::OpenInMemory();
    InstantAdService ads_;
    NullHaptics haptics_;
    InputEventQueue queue_;
    PointerReplayer replayer_;
    LoadingHook startingLevel_{[this](int) { return options_.level; }};
    StartingBonuses bonuses_;  // before the run: a system outlives the world it serves
    std::unique_ptr<GameRun> game_;
    NewJoystickController* root_ = nullptr;
    Vec2 finger_{kStickCentre};
};
