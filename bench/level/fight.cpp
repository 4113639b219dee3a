#include "fight.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "characters/enemy.h"
#include "characters/enemy_controller.h"
#include "characters/player.h"
#include "flow/board.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/assets/instantiate.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/level_play.h"

namespace bench {
namespace {

using State = Character::State;
constexpr int kWarmup = 120;

Level* CurrentLevel(LevelPlay& play) {
    World::Scope scope(play.world());
    return LevelManager::Instance ? LevelManager::Instance->currentLevel.get() : nullptr;
}

/// The world box of a board's floor: the box colliders under its child "Floor".
bool FloorOf(Board& board, Vec3& lo, Vec3& hi) {
    std::vector<BoxCollider*> slabs;
    board.object().GetComponentsInChildren<BoxCollider>(slabs);
    lo = Vec3{1e9f, 1e9f, 1e9f};
    hi = -lo;
    bool any = false;
    for (BoxCollider* c : slabs) {
        const SceneObject* parent = c->object().parentObject();
        if (!parent || parent->name() != "Floor") continue;
        const Bounds b = c->bounds();
        const Vec3 l = b.min(), h = b.max();
        lo = {std::min(lo.x, l.x), std::min(lo.y, l.y), std::min(lo.z, l.z)};
        hi = {std::max(hi.x, h.x), std::max(hi.y, h.y), std::max(hi.z, h.z)};
        any = true;
    }
    return any;
}

std::vector<Enemy*> EnemiesOf(Board& board) {
    std::vector<Enemy*> out;
    for (auto& e : board.enemies)
        if (auto* enemy = dynamic_cast<Enemy*>(e.get())) out.push_back(enemy);
    return out;
}

void Summarise(std::vector<double>& ms, long allocs, FrameFigures& out) {
    double sum = 0;
    for (double v : ms) sum += v;
    out.meanMs = sum / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    out.p99Ms = ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size())))];
    out.allocsPerFrame = static_cast<double>(allocs) / static_cast<double>(ms.size());
}

/// Times one frame of `play` into `ms` and `allocs` once the warm-up is over.
void TimedFrame(LevelPlay& play, int frame, AllocationCount allocations, std::vector<double>& ms, long& allocs) {
    const long before = allocations();
    const auto t0 = std::chrono::steady_clock::now();
    play.Frame();
    const auto t1 = std::chrono::steady_clock::now();
    if (frame <= kWarmup) return;
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    allocs += allocations() - before;
}

/// Wakes the second board too: its enemies chase the player from the start of the run.
bool WakeSecondBoard(LevelPlay& play, std::string& error) {
    Level* level = CurrentLevel(play);
    if (!level || level->boards.size() < 2 || !level->boards[1]) {
        error = "level 1 has fewer than two boards";
        return false;
    }
    World::Scope scope(play.world());
    level->boards[1]->ToggleWalk(true);
    return true;
}

/// The finger of a player who fights on the first board: it walks at the nearest standing
/// enemy on the board's floor, carries what it grabbed towards the open edge and lifts 2 m
/// before it or after half a second; carried off itself, it taps every other frame until free.
class Fighter {
public:
    Fighter(LevelPlay& play, Level& level) : play_(play), level_(level) { FloorOf(*level.boards[0], lo_, hi_); }

    void Step() {
        World::Scope scope(play_.world());
        Player* player = play_.world().FindFirst<Player>();
        if (!player) return;
        const State s = player->state;
        if (s == State::Attached) {
            if (down_) Up();
            else Down();
            return;
        }
        if (s == State::Walking) {
            Enemy* target = NearestStanding();
            if (!target) {
                if (down_) Up();
                return;
            }
            if (!down_) Down();  // the joystick takes its centre in this frame: steer from the next
            else play_.Steer(target->transform().position());
        } else if (s == State::AnimatingGrab || s == State::Grabbing) {
            if (!down_) {
                Down();
                return;
            }
            const Vec3 at = play_.RootPosition();
            play_.Steer({at.x, at.y, lo_.z - 5});
            carried_ = s == State::Grabbing ? carried_ + 1 : 0;
            // Thrown at the edge, or after half a second of carrying wherever it is.
            if (s == State::Grabbing && (at.z < lo_.z + 2 || carried_ > 30)) Up();
        }
    }

private:
    void Down() {
        play_.Press(LevelPlay::kStickCentre);
        down_ = true;
    }
    void Up() {
        play_.Release();
        down_ = false;
    }
    Enemy* NearestStanding() {
        const Vec3 at = play_.RootPosition();
        Enemy* best = nullptr;
        float bestDistance = 1e9f;
        for (size_t b = 0; b < 2 && b < level_.boards.size(); ++b) {
            if (!level_.boards[b]) continue;
            for (Enemy* e : EnemiesOf(*level_.boards[b])) {
                const Vec3 p = e->transform().position();
                if (e->state != State::Walking || p.x < lo_.x || p.x > hi_.x || p.z < lo_.z || p.z > hi_.z) continue;
                const float d = Vec3::Distance(p, at);
                if (d < bestDistance) bestDistance = d, best = e;
            }
        }
        return best;
    }

    LevelPlay& play_;
    Level& level_;
    Vec3 lo_, hi_;
    bool down_ = false;
    int carried_ = 0;  // frames of the current carry
};

struct Tally {
    int grabs = 0, throws = 0, carriedOff = 0;
};

}  // namespace

bool TimeFight(int frames, AllocationCount allocations, FrameFigures& out, std::string& error) {
    // The fight is over in a few seconds (the enemies end up off the boards), so four seconds of
    // it are recorded once and played back as often as it takes to time `frames` frames.
    constexpr int kFightFrames = 240;
    const std::string recording = (std::filesystem::temp_directory_path() / "bench_level_fight.jsonl").string();
    Tally tally;
    {
        LevelPlay play(LevelPlay::Options().Record(recording));
        if (!play.Start(error) || !WakeSecondBoard(play, error)) return false;
        play.TapToStart();
        Fighter fighter(play, *CurrentLevel(play));
        State last = State::Walking;
        for (int f = 0; f < kFightFrames; ++f) {
            fighter.Step();
            play.Frame();
            World::Scope scope(play.world());
            const State s = play.world().FindFirst<Player>()->state;
            if (s != last) {
                tally.grabs += s == State::Grabbing;
                tally.throws += s == State::Throwing;
                tally.carriedOff += s == State::Attached;
                last = s;
            }
        }
        play.End();
    }
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames) + kFightFrames);
    long allocs = 0;
    int replays = 0;
    while (static_cast<int>(ms.size()) < frames) {
        LevelPlay play(LevelPlay::Options().Replay(recording));
        if (!play.Start(error) || !WakeSecondBoard(play, error)) return false;
        // Timed from the tap on the start control on (the level is loaded and running).
        for (int frame = kWarmup + 1; !play.ReplayFinished();) TimedFrame(play, frame, allocations, ms, allocs);
        ++replays;
        play.End();
    }
    Summarise(ms, allocs, out);
    char note[256];
    std::snprintf(note, sizeof note,
                  "# level 1, the first two boards awake: %d s of fight (the player grabbed %d times, threw %d, was "
                  "carried off %d) replayed %d times, %zu frames timed",
                  kFightFrames / 60, tally.grabs, tally.throws, tally.carriedOff, replays, ms.size());
    out.note = note;
    std::filesystem::remove(recording);
    return true;
}

bool TimeCrowd(int frames, AllocationCount allocations, FrameFigures& out, std::string& error) {
    constexpr int kCrowd = 30;
    LevelPlay play(LevelPlay::Options{});
    if (!play.Start(error)) return false;
    Level* level = CurrentLevel(play);
    if (!level || level->boards.empty() || !level->boards[0]) {
        error = "level 1 has no first board";
        return false;
    }
    Board& board = *level->boards[0];
    Vec3 lo, hi;
    if (!FloorOf(board, lo, hi)) {
        error = "the first board has no floor";
        return false;
    }
    std::vector<Ref<Enemy>> crowd;
    {
        World::Scope scope(play.world());
        auto enemy = play.game().assets().LoadTemplate("templates/enemy", error);
        if (!enemy) return false;
        // The board's own enemies are part of the crowd; the rest stand in a grid over the floor,
        // a metre in from its edges and clear of the player's start.
        for (Enemy* e : EnemiesOf(board)) crowd.emplace_back(e);
        if (Transform* props = board.transform().Find("Props"))
            for (int i = 0; i < props->childCount(); ++i)
                if (SceneObject& prop = props->GetChild(i)->object(); prop.GetComponentInChildren<Rigidbody>())
                    prop.SetActive(false);
        const Vec3 start = play.RootPosition();
        SceneObject* parent =
            board.transform().Find("Enemies") ? &board.transform().Find("Enemies")->object() : &board.object();
        constexpr int kColumns = 6, kRows = 6;
        for (int i = 0; static_cast<int>(crowd.size()) < kCrowd && i < kColumns * kRows; ++i) {
            const float u = (static_cast<float>(i % kColumns) + 0.5f) / kColumns;
            const float v = (static_cast<float>(i / kColumns) + 0.5f) / kRows;
            const Vec3 feet{lo.x + 1 + u * (hi.x - lo.x - 2), hi.y + 0.02f, lo.z + 1 + v * (hi.z - lo.z - 2)};
            if (Vec3::Distance({feet.x, start.y, feet.z}, start) < 2.5f) continue;
            SpawnPose pose{feet + Vec3{0, 0.95f, 0}, Quat::Euler(0, 270, 0)};
            SceneObject* spawned = InstantiateInto(play.world(), *enemy, parent, &pose);
            if (!spawned) {
                error = "the enemy template did not spawn";
                return false;
            }
            crowd.emplace_back(spawned->GetComponentInChildren<Enemy>());
        }
    }
    play.TapToStart();
    {
        World::Scope scope(play.world());
        for (auto& e : crowd)
            if (e) {
                e->ToggleWalk(true);
                e->walker()->attackPlayer = true;  // a roamer of the board chases too
            }
        // The case times a chase, so that the same game is timed on every build: the player is
        // never caught, grabs nobody and never knocks an enemy over. Its back loses the tag that
        // an enemy's grab trigger looks for (the triggers still meet the back and are tested as
        // in a game; none of them grabs), and its movement root passes through the enemies'
        // bodies (which would knock them over, and the bodies they fall on in turn; the board's
        // loose props, kicked into the enemies, are put away above). So the game never ends and
        // every enemy chases, right behind the player, for the whole run.
        if (Player* player = play.world().FindFirst<Player>()) {
            player->grabs = false;
            std::vector<Collider*> colliders;
            player->transform().root()->object().GetComponentsInChildren<Collider>(colliders);
            for (Collider* c : colliders)
                if (c->CompareTag("PlayerBack")) c->object().SetTag("Untagged");
        }
        const int controller = play.world().NameToLayer("Controller"),
                  body = play.world().NameToLayer(kGrabableLayerName);
        if (controller < 0 || body < 0) {
            error = "the layers Controller or " + std::string(kGrabableLayerName) + " are missing";
            return false;
        }
        play.game().physics().SetLayersCollide(controller, body, false);
    }
    auto walkingNow = [&] {
        World::Scope scope(play.world());
        int walking = 0;
        for (auto& e : crowd) walking += e && e->state == State::Walking;
        return walking;
    };
    // The finger steers the character round a circle about the middle of the floor, always at a
    // point a little ahead on the circle, so that it walks the same loops whatever nudges it.
    const Vec3 centre = (lo + hi) * 0.5f;
    constexpr float kLoop = 3, kAhead = 0.5f;  // m, rad
    play.Press(LevelPlay::kStickCentre);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    long allocs = 0;
    int walkingFirst = 0;
    for (int f = 1; f <= kWarmup + frames; ++f) {
        const Vec3 at = play.RootPosition() - centre;
        const float a = std::atan2(at.z, at.x) + kAhead;
        play.Steer(centre + Vec3{std::cos(a), 0, std::sin(a)} * kLoop);
        TimedFrame(play, f, allocations, ms, allocs);
        if (f == kWarmup + 1) walkingFirst = walkingNow();
    }
    Summarise(ms, allocs, out);
    const int walkingLast = walkingNow();
    int fallen = 0, alive = 0;
    bool over = false;
    {
        World::Scope scope(play.world());
        for (auto& e : crowd)
            if (e) {
                ++alive;
                fallen += e->state == State::Fallen;
            }
        over = GameManager::Instance && GameManager::Instance->gameIsOver;
    }
    char note[320];
    std::snprintf(note, sizeof note,
                  "# %d enemies chasing on the first board (%.1f x %.1f m), %d frames timed after %d: walking %d at "
                  "the first timed frame, %d at the last (%d left, %d fallen)%s; %.2f heap allocations per frame",
                  static_cast<int>(crowd.size()), hi.x - lo.x, hi.z - lo.z, frames, kWarmup, walkingFirst, walkingLast,
                  alive, fallen, over ? ", the game is over" : "", out.allocsPerFrame);
    out.note = note;
    play.End();
    return true;
}

}  // namespace bench
