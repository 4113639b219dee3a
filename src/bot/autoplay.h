#pragma once
// The bot that plays the game as a player does: it sees what is on the screen (the player's
// character, the enemies, the boards' floors and their edges, the corridors, the finish line,
// the controls of the screens) and acts only through the primary pointer, frame by frame, like a
// finger: press, drag, lift, tap. It never calls the game's operations and never moves bodies.
//
// Each frame, before the game reads its input, it looks at the world and moves the finger:
//   - the start control, the level complete screen's next control and the game-over panel's
//     restart control are tapped when they are on screen; the revive offer is taken (tapped)
//     or declined (left to run out), as configured;
//   - in play, it holds a joystick and walks to the nearest awake enemy of the board being
//     played until the grab search takes it, carries it to the nearest open edge, turns
//     outwards and lifts the finger to throw it off; it taps fast while an enemy carries the
//     player's character; with the board clear it walks through the settled corridor to the
//     next board, and after the last board to the finish line.
//
// As an input source it can stand in front of a real one (a window's mouse or touch screen):
// a real touch takes over at once and keeps the game until the finger has been still for a few
// seconds; keys and the screen size always come from the real source.
//
//   Autoplay bot(world, {.takeRevives = true}, &window.input());
//   input.SetSource(&bot);

#include <cstdint>
#include <string>
#include <vector>

#include "anim/base/vec.h"
#include "bot/level_map.h"
#include "bot/play_tally.h"
#include "platform/core/object.h"
#include "platform/input/input_state.h"
#include "platform/input/input_system.h"

class Activator;
class Button;
class Collider;
class Board;
class Enemy;
class FinishZone;
class Level;
class LevelBonusUI;
class LevelCompleteUI;
class Player;
class SceneObject;
class World;

struct AutoplayConfig {
    /// Take the revive offer (a rewarded advert can be watched) or let it run out.
    bool takeRevives = true;
    /// Seconds a real finger must stay still before the bot plays again.
    float handBackSeconds = 3;
};

class Autoplay final : public InputSource {
public:
    /// Plays `world`; `human` (optional, not owned) is the real input it stands in front of.
    Autoplay(World& world, AutoplayConfig config, InputSource* human = nullptr);

    void Poll(InputState& state) override;

    /// The run's levels so far.
    PlayTally& tally() { return tally_; }
    /// Whether a real finger has the game right now.
    bool humanPlaying() const { return humanPlaying_; }

private:
    // What the finger does this frame.
    struct Intent {
        enum class Kind { Lift, Stick, Tap } kind = Kind::Lift;
        /// Stick: the direction on the screen (x world x, y world z) and the deflection 0..1.
        Vec2 direction{};
        float deflection = 0;
        /// Tap: where.
        Vec2 at{};
    };
    static Intent Lift() { return {}; }
    static Intent Stick(Vec2 direction, float deflection) { return {Intent::Kind::Stick, direction, deflection, {}}; }
    static Intent TapAt(Vec2 at) { return {Intent::Kind::Tap, {}, 0, at}; }

    /// Passes the real source's frame on; true while a real finger has the game.
    bool HumanHasIt(InputState& state);
    void Act(const Intent& intent, InputState& state);

    Intent Decide(const InputState& state);
    /// The screens' controls, topmost first; `shown` tells whether one of them is up.
    Intent Screens(bool& shown);
    Intent Play(Level& level, Player& player);
    /// Sends a walk that has not moved for a while sideways for a moment.
    Intent Unstick(Intent walk, Vec2 at);
    Intent Carry(Player& player, Vec2 at);
    Intent Chase(Enemy& enemy, Vec2 at);
    /// Walks along a path to `target`; lifts when there is none (a corridor still rising),
    /// unless `orClosest`: then to the floor closest to it that can be walked to.
    Intent WalkTo(Vec2 target, Vec2 at, float arrive = 0.4f, bool orClosest = false);
    /// Taps the on-screen button whose tap calls `method`, when it is there to be tapped.
    bool TapButton(const char* method, Intent& out);
    /// Notices a new level: the map is drawn again, the plans forgotten.
    void FollowLevel(Level* level);
    /// The enemy of `board` nearest to `at` (only those told to walk when `awake`), or null.
    Enemy* NearestEnemy(Board* board, Vec2 at, bool awake) const;
    Activator* ActivatorOf(Board* board);
    /// The middle of an object's first collider seen from above (its position without one).
    Vec2 CentreOf(SceneObject& o);

    World& world_;
    AutoplayConfig config_;
    InputSource* human_;
    InputState humanState_;
    double humanLast_ = -1e9;
    bool humanPlaying_ = false;
    PlayTally tally_;

    // The finger.
    bool held_ = false;
    bool tapping_ = false;  // pressed for a tap last frame: lifts this frame
    Vec2 finger_{};
    Vec2 stickCentre_{};
    double lastButtonTap_ = -1e9;
    /// The control that leads away from this level, once tapped ("Next", "Restart").
    std::string tappedOnce_;

    // What the bot knows of the level being played.
    Ref<Level> level_;
    Ref<Player> player_;
    Ref<FinishZone> finish_;
    Ref<LevelCompleteUI> completeScreen_;
    Ref<LevelBonusUI> bonusOffer_;
    LevelMap map_;
    uint64_t mapFrame_ = 0;
    std::vector<Vec2> path_;
    Vec2 pathTarget_{1e9f, 1e9f};
    uint64_t pathFrame_ = 0;
    bool carrying_ = false;
    bool haveEdge_ = false;
    LevelMap::Edge edge_{};
    double carryStart_ = 0;
    double screenShown_ = -1;
    // Progress watch: where the root was when last checked, and since when it has not moved.
    Vec2 lastProgressAt_{};
    double lastProgress_ = 0;
    double unstickUntil_ = -1;
    Vec2 unstickDirection_{};
    uint64_t unsticks_ = 0;
    // Scratch lists of the look at the world, reused from frame to frame.
    std::vector<Activator*> activators_;
    std::vector<Collider*> colliders_;
    std::vector<Button*> buttons_;
};
