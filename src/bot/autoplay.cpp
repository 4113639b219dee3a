#include "bot/autoplay.h"

#include <cmath>

#include "characters/enemy.h"
#include "characters/player.h"
#include "control/input_manager.h"
#include "control/new_joystick_controller.h"
#include "flow/activator.h"
#include "flow/board.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "props/finish_zone.h"
#include "ui/get_saved_ui.h"
#include "ui/level_bonus_ui.h"
#include "ui/level_complete_ui.h"
#include "ui/ui_manager.h"

namespace {

using State = Character::State;

// Frames between two drawings of the map, and between two plans of a path.
constexpr uint64_t kMapFrames = 30;
constexpr uint64_t kPathFrames = 12;
constexpr uint64_t kEdgeFrames = 120;
// The finger's deflection of the joystick: the full speed, a careful walk near the brink, the
// crawl that only turns the character.
constexpr float kFull = 0.9f;
constexpr float kCareful = 0.12f;
constexpr float kTurn = 0.06f;
// How long the bot waits on a screen before it taps, seconds of real time.
constexpr double kScreenPause = 1.0;
constexpr double kButtonPause = 0.6;
// A carry that has not reached its edge by then throws where it is.
constexpr double kCarryLimit = 10;
// A walk that has not moved a metre in this long tries sideways for a moment.
constexpr double kStuckSeconds = 3;
constexpr double kUnstickSeconds = 0.6;
// How far from the last throw's standing point a waiting character still steps back from the brink.
constexpr float kBrinkReach = 3;
constexpr float kStandSlack = 0.3f;

Vec2 Flat(Vec3 v) { return {v.x, v.z}; }

Vec2 ButtonCentre(const Button& b) {
    if (auto* rect = b.GetComponent<RectTransform>()) {
        Vec2 corners[4];
        rect->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }
    return {b.transform().position().x, b.transform().position().y};
}

bool Calls(const Button& b, const char* method) {
    for (const Binding& call : b.onClick.calls)
        if (call.method == method) return true;
    return false;
}

}  // namespace

Autoplay::Autoplay(World& world, AutoplayConfig config, InputSource* human)
    : world_(world), config_(config), human_(human) {}

void Autoplay::Poll(InputState& state) {
    World::Scope scope(world_);
    if (HumanHasIt(state)) return;
    tally_.Observe(world_);
    Act(Decide(state), state);
}

bool Autoplay::HumanHasIt(InputState& state) {
    if (!human_) return false;
    humanState_.NewFrame();
    human_->Poll(humanState_);
    const InputFrame h = humanState_.Snapshot();
    // Keys and the window's size are always the real ones.
    for (KeyCode k : h.keysDown) state.Apply(InputEvent::KeyPress(k));
    for (KeyCode k : h.keysUp) state.Apply(InputEvent::KeyRelease(k));
    if (h.width != state.width() || h.height != state.height()) state.Apply(InputEvent::Screen(h.width, h.height));
    const double now = world_.time().unscaledTime;
    if (h.pointerDown || h.pointerUp || h.pointerHeld) humanLast_ = now;
    const bool playing = h.pointerHeld || now - humanLast_ < config_.handBackSeconds;
    if (playing) {
        if (!humanPlaying_ && held_) {
            state.Apply(InputEvent::Up(finger_));
            held_ = tapping_ = false;
        }
        if (h.pointerDown) state.Apply(InputEvent::Down(h.pointer));
        else state.Apply(InputEvent::Move(h.pointer));
        if (h.pointerUp) state.Apply(InputEvent::Up(h.pointer));
    }
    humanPlaying_ = playing;
    return playing;
}

void Autoplay::Act(const Intent& intent, InputState& state) {
    auto up = [&] {
        state.Apply(InputEvent::Up(finger_));
        held_ = tapping_ = false;
    };
    switch (intent.kind) {
        case Intent::Kind::Lift:
            if (held_) up();
            return;
        case Intent::Kind::Tap:
            if (held_) return up();
            finger_ = intent.at;
            state.Apply(InputEvent::Down(finger_));
            held_ = tapping_ = true;
            return;
        case Intent::Kind::Stick: {
            if (tapping_) return up();
            const float w = static_cast<float>(state.width()), h = static_cast<float>(state.height());
            if (!held_) {
                // A new joystick, low in the middle of the screen, clear of the screens' controls.
                stickCentre_ = finger_ = {std::round(w * 0.5f), std::round(h * 0.3f)};
                state.Apply(InputEvent::Down(finger_));
                held_ = true;
                return;
            }
            InputManager* input = InputManager::Instance.get();
            // The joystick's centre is where the finger was when the game first read it, which is
            // later than the press when the character could not move then: the finger stays put
            // until the centre is set, and then moves about the centre the game has.
            const Vec2 centre = input ? input->joystickPosition() : stickCentre_;
            if (input && centre.SqrLength() < 1e-10f) {
                state.Apply(InputEvent::Move(finger_ = stickCentre_));
                return;
            }
            const float reach = input && input->maxMagnitude > 0 ? input->maxMagnitude : w * 0.25f;
            const Vec2 d = intent.direction.SqrLength() > 1e-8f ? intent.direction.Normalized() : Vec2{};
            const Vec2 to = centre + d * (reach * intent.deflection);
            finger_ = {std::round(to.x), std::round(to.y)};
            state.Apply(InputEvent::Move(finger_));
            return;
        }
    }
}

bool Autoplay::TapButton(const char* method, Intent& out) {
    // A tap under way is finished first.
    if (tapping_) {
        out = TapAt(finger_);
        return true;
    }
    const double now = world_.time().unscaledTime;
    if (now - lastButtonTap_ < kButtonPause) return false;
    UiSystem* ui = world_.Get<UiSystem>();
    if (!ui) return false;
    buttons_.clear();
    world_.FindAll(buttons_);
    for (Button* b : buttons_) {
        if (!b->isActiveAndEnabled() || !b->interactable || !Calls(*b, method)) continue;
        const Vec2 at = ButtonCentre(*b);
        // On screen and not covered: a tap there reaches this button.
        if (ui->ButtonAt(at) != b) continue;
        lastButtonTap_ = now;
        out = TapAt(at);
        return true;
    }
    return false;
}

void Autoplay::FollowLevel(Level* level) {
    if (level == level_.get()) return;
    level_ = level;
    player_ = world_.FindFirst<Player>();
    finish_ = world_.FindFirst<FinishZone>();
    map_.Build(world_);
    mapFrame_ = world_.time().frameCount;
    path_.clear();
    carrying_ = haveEdge_ = false;
    tappedOnce_.clear();
    lastProgress_ = world_.time().time;
    unstickUntil_ = -1;
}

Autoplay::Intent Autoplay::Screens(bool& shown) {
    shown = true;
    Intent out;
    const double now = world_.time().unscaledTime;
    auto once = [&](const char* method) {
        // Restart and next lead away from this level: one tap each.
        if (!tapping_ && tappedOnce_ == method) return Lift();
        if (TapButton(method, out)) {
            tappedOnce_ = method;
            return out;
        }
        return Lift();
    };
    UIManager* hud = UIManager::Instance.get();
    if (hud && hud->gameOverUI && hud->gameOverUI->activeInHierarchy()) return once("Restart");
    if (hud && hud->getSavedUI && hud->getSavedUI->isOn) {
        if (config_.takeRevives && TapButton("SeeRewardedAd", out)) return out;
        return Lift();
    }
    if (!completeScreen_) completeScreen_ = world_.FindFirst<LevelCompleteUI>();
    if (LevelCompleteUI* screen = completeScreen_.get(); screen && screen->isOpen) {
        // A player looks at the screen for a moment before going on.
        if (screenShown_ < 0) screenShown_ = now;
        if (now - screenShown_ < kScreenPause) return Lift();
        return once("Next");
    }
    // The bonus offer before a level is declined: the bot plays the level as it comes.
    if (!bonusOffer_) bonusOffer_ = world_.FindFirst<LevelBonusUI>();
    if (LevelBonusUI* offer = bonusOffer_.get(); offer && offer->isOpen()) {
        if (TapButton("Close", out)) return out;
        return Lift();
    }
    GameManager* game = GameManager::Instance.get();
    if (game && game->state == GameManager::State::MainMenu && level_) {
        if (TapButton("GameStarted", out)) return out;
        return Lift();
    }
    // The start tap's release comes after the state has changed.
    if (tapping_) return TapAt(finger_);
    shown = false;
    screenShown_ = -1;
    return out;
}

Autoplay::Intent Autoplay::Decide(const InputState& /*state*/) {
    LevelManager* levels = LevelManager::Instance.get();
    GameManager* game = GameManager::Instance.get();
    if (!levels || !game) return Lift();
    if (Level* level = levels->currentLevel.get()) FollowLevel(level);
    bool shown = false;
    Intent screen = Screens(shown);
    if (shown) return screen;
    Level* level = level_.get();
    if (!level || game->state != GameManager::State::InGame) return Lift();
    Player* player = player_.get();
    if (!player) return Lift();
    return Play(*level, *player);
}

Autoplay::Intent Autoplay::Play(Level& level, Player& player) {
    const uint64_t frame = world_.time().frameCount;
    if (map_.empty() || frame - mapFrame_ >= kMapFrames) {
        map_.Build(world_);
        mapFrame_ = frame;
    }
    const Vec2 at = Flat(player.controller ? player.controller->transform().position() : player.transform().position());
    const State state = player.state.get();
    if (state == State::Attached) {
        // Carried off by an enemy: tap fast, one tap every two frames, away from any control.
        carrying_ = false;
        return TapAt({std::round(static_cast<float>(Screen::width()) * 0.5f),
                      std::round(static_cast<float>(Screen::height()) * 0.2f)});
    }
    if (state == State::AnimatingGrab || state == State::Grabbing) return Carry(player, at);
    carrying_ = false;
    if (state != State::Walking) {
        lastProgress_ = world_.time().time;
        return Lift();
    }
    Intent walk = Lift();
    const size_t index = static_cast<size_t>(std::max(0, level.indexCurrentBoard));
    if (index < level.boards.size()) {
        Board* board = level.boards[index].get();
        if (Enemy* enemy = NearestEnemy(board, at, true)) walk = Chase(*enemy, at);
        else if (Activator* activator = ActivatorOf(board)) walk = WalkTo(CentreOf(activator->object()), at);
        else if (Enemy* sleeper = NearestEnemy(board, at, false)) walk = Chase(*sleeper, at);
    } else {
        if (FinishZone* finish = finish_.get()) walk = WalkTo(CentreOf(finish->object()), at);
    }
    // Nothing to walk to yet (a corridor still settling) right after a throw at the brink: back to
    // the firm floor the throw was made from, as a character left standing on the brink slides off.
    if (walk.kind == Intent::Kind::Lift && haveEdge_) {
        const float back = Vec2::Distance(at, edge_.stand);
        if (back > kStandSlack && back < kBrinkReach) walk = Stick(edge_.stand - at, kCareful);
    }
    return Unstick(walk, at);
}

Autoplay::Intent Autoplay::Unstick(Intent walk, Vec2 at) {
    const double now = world_.time().time;
    if (walk.kind != Intent::Kind::Stick || Vec2::Distance(at, lastProgressAt_) > 1.0f) {
        lastProgressAt_ = at;
        lastProgress_ = now;
    }
    if (now < unstickUntil_) {
        walk.direction = unstickDirection_;
        walk.deflection = kFull;
    } else if (walk.kind == Intent::Kind::Stick && now - lastProgress_ > kStuckSeconds) {
        // Sideways, left and right in turn, then on as before.
        const Vec2 d = walk.direction.Normalized();
        unstickDirection_ = (++unsticks_ % 2) ? Vec2{-d.y, d.x} : Vec2{d.y, -d.x};
        unstickUntil_ = now + kUnstickSeconds;
        lastProgress_ = now;
        path_.clear();
    }
    return walk;
}

Autoplay::Intent Autoplay::Carry(Player& player, Vec2 at) {
    const double now = world_.time().time;
    if (!carrying_) {
        carrying_ = true;
        carryStart_ = now;
        haveEdge_ = map_.NearestOpenEdge(at, edge_);
        path_.clear();
    }
    // Only an enemy is worth carrying to the edge; anything else, or a carry that goes nowhere,
    // is thrown where the character faces.
    const bool enemy = dynamic_cast<Enemy*>(player.grabbedObject.get()) != nullptr;
    // The way to that edge may have been blocked (an enemy, a crate): look again now and then.
    if (world_.time().frameCount % kEdgeFrames == 0) haveEdge_ = map_.NearestOpenEdge(at, edge_);
    if (!enemy || !haveEdge_ || now - carryStart_ > kCarryLimit) return Lift();
    const float distance = Vec2::Distance(at, edge_.stand);
    if (distance > 0.45f) {
        Intent walk = WalkTo(edge_.stand, at, 0);
        if (walk.kind != Intent::Kind::Stick) walk = Stick(edge_.stand - at, kFull);
        if (distance < 1.5f) walk.deflection = kCareful;
        return Unstick(walk, at);
    }
    // At the brink: turn outwards, then lift the finger to throw.
    const Vec3 forward = player.controller ? player.controller->transform().forward() : player.transform().forward();
    const Vec2 facing = Flat(forward).Normalized();
    if (player.state == State::Grabbing && Vec2::Dot(facing, edge_.out) > 0.95f) return Lift();
    return Stick(edge_.out, kTurn);
}

Autoplay::Intent Autoplay::Chase(Enemy& enemy, Vec2 at) {
    const Vec2 target = Flat(enemy.transform().position());
    const float distance = Vec2::Distance(at, target);
    if (distance < 3 && map_.ClearLine(at, target, 1)) {
        // Close by: straight at it, carefully when it stands near the brink.
        const bool brink = !map_.Standable(target, 3);
        return Stick(target - at, brink && distance < 2.5f ? kCareful * 2 : kFull);
    }
    // No way there on the map (it stands on a ledge, behind a wall or a trap's arm): to the floor
    // closest to it, then straight at it, carefully, as long as the next metre is floor.
    Intent walk = WalkTo(target, at, 0, true);
    if (walk.kind == Intent::Kind::Stick || distance < 0.1f) return walk;
    const Vec2 towards = (target - at).Normalized();
    if (map_.Standable(at + towards, 1)) return Stick(towards, kCareful * 2);
    return walk;
}

Autoplay::Intent Autoplay::WalkTo(Vec2 target, Vec2 at, float arrive, bool orClosest) {
    if (arrive > 0 && Vec2::Distance(at, target) < arrive) return Lift();
    const uint64_t frame = world_.time().frameCount;
    if (path_.empty() || frame - pathFrame_ >= kPathFrames || Vec2::Distance(target, pathTarget_) > 1.0f) {
        if (!map_.FindPath(at, target, path_, orClosest)) path_.clear();
        pathTarget_ = target;
        pathFrame_ = frame;
    }
    if (path_.empty()) return Lift();
    // Forget the points already passed: everything before the one nearest to the character.
    size_t nearest = 0;
    for (size_t i = 1; i < path_.size(); ++i)
        if (Vec2::Distance(path_[i], at) < Vec2::Distance(path_[nearest], at)) nearest = i;
    path_.erase(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(nearest));
    Vec2 aim = map_.LookAhead(at, path_, 4.0f);
    // Standing on the point nearest to it: on to the next one.
    if (Vec2::Distance(aim, at) < 0.3f && path_.size() > 1) aim = path_[1];
    if (Vec2::Distance(aim, at) < 0.1f) return Lift();
    // A gap on the way is crossed at a run, aiming at the floor beyond it.
    if (map_.GapAhead(at, path_, 2.5f)) {
        for (size_t i = 1; i < path_.size() && Vec2::Distance(at, path_[i]) < 3.5f; ++i) aim = path_[i];
        return Stick(aim - at, kFull);
    }
    // Close to the brink the walk is careful: a turn at full speed swings wide.
    return Stick(aim - at, map_.Standable(at, 2) ? kFull : kCareful);
}

Enemy* Autoplay::NearestEnemy(Board* board, Vec2 at, bool awake) const {
    if (!board) return nullptr;
    Enemy* best = nullptr;
    float bestDistance = 0;
    for (const Ref<BoardEnemy>& e : board->enemies) {
        auto* enemy = dynamic_cast<Enemy*>(e.get());
        if (!enemy || (awake && !enemy->walking())) continue;
        const Vec3 p = enemy->transform().position();
        // Falling out of the level already.
        if (p.y < -0.5f) continue;
        const float d = Vec2::Distance(Flat(p), at);
        if (!best || d < bestDistance) best = enemy, bestDistance = d;
    }
    return best;
}

Activator* Autoplay::ActivatorOf(Board* board) {
    if (!board) return nullptr;
    activators_.clear();
    board->object().GetComponentsInChildren(activators_);
    return activators_.empty() ? nullptr : activators_.front();
}

Vec2 Autoplay::CentreOf(SceneObject& o) {
    colliders_.clear();
    o.GetComponentsInChildren(colliders_);
    for (Collider* c : colliders_)
        if (c->isActiveAndEnabled()) return Flat(c->bounds().center);
    return Flat(o.transform.position());
}
