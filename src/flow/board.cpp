/*
 * Runs one room: it gathers the enemies among its children, points arrows at the last two, and
 * completes when the count of enemies left reaches zero. Two records are kept apart: the list
 * `enemies`, which drives walking and arrows and shrinks in RemoveEnemy, and the counter
 * numberOfEnemies, which drives the ratio and completion and falls in DecrementEnemies. A defeated
 * enemy has to go through both. The arrows are watched only while checkEnemies is set, and they
 * exist from one frame after Start.
 */
#include "flow/board.h"

#include <algorithm>
#include <cmath>

#include "control/custom_cam.h"
#include "flow/board_enemy.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/core/type_registry.h"
#include "ui/ui_manager.h"

namespace {
constexpr float kBoxDropHeight = 8;       // metres above the ground where the reward box appears
constexpr float kBoxDropZ = 1.25f;        // metres along z where the reward box appears
constexpr float kCorridorSettleTime = 1;  // seconds of the corridor's move to height 0
// The arrows keep to a rectangle whose larger coordinate lies 1/2.3 of the screen from its
// centre (a margin of about 6.5 % at that edge).
constexpr float kArrowEdge = 2.3f;
constexpr float kRadToDeg = 57.29577951308232f;
}  // namespace

void Board::Awake() {
    // The starting count is taken from this first collection and stays the divisor of
    // completionRatio; later collections do not change either count.
    CollectEnemies();
    numberOfEnemies = static_cast<int>(enemies.size());
    startingNumberOfEnemies = numberOfEnemies;
}

void Board::CollectEnemies() {
    enemies.clear();
    std::vector<BoardEnemy*> found;
    object().GetComponentsInChildren<BoardEnemy>(found, false);
    for (BoardEnemy* e : found) enemies.emplace_back(e);
}

void Board::Start() {
    if (CustomCam* cam = CustomCam::Instance.get()) camera = cam->camera;
    StartRoutine(InitializeArrows());
}

Routine Board::InitializeArrows() {
    // One frame later, so that the HUD reset of a level load (which clears every arrow) has run.
    co_await WaitForNextFrame();
    // The two slots exist even without a HUD; they then stay empty, and the arrow methods skip
    // empty slots.
    arrows.assign(2, Ref<SceneObject>());
    if (UIManager* ui = UIManager::Instance.get())
        for (auto& a : arrows) a = ui->SpawnArrow();
}

void Board::Update() {
    if (checkEnemies) CheckEnemies();
}

// An arrow belongs to a position in the list, not to a certain enemy: when the first of two
// enemies is removed, the other moves to index 0 and is followed by arrow 0 from then on. That is
// why arrow 1 is the one to go when a single enemy is left.
void Board::CheckEnemies() {
    if (enemies.empty()) {
        checkEnemies = false;
        DestroyArrow(0);
        DestroyArrow(1);
        return;
    }
    if (enemies.size() > 2) return;
    for (size_t i = 0; i < enemies.size(); ++i)
        if (BoardEnemy* e = enemies[i].get()) CheckPosition(e->BoardPosition(), static_cast<int>(i));
}

void Board::CheckPosition(Vec3 position, int index) {
    const size_t i = static_cast<size_t>(index);
    if (!camera || i >= arrows.size() || !arrows[i]) return;
    const Vec3 v = camera->WorldToViewportPoint(position);
    if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) {
        arrows[i]->SetActive(true);
        // Position comes before rotation, because SetArrowRotation measures the direction from
        // where the arrow now stands.
        SetArrowPosition(v, index);
        SetArrowRotation(camera->WorldToScreenPoint(position), index);
    } else {
        arrows[i]->SetActive(false);
    }
}

// Scales the offset from the screen centre so that its larger coordinate becomes 1/2.3, which
// keeps the direction in viewport terms. For v = (1.5, 1.0) the offsets are 2 and 1, m is 4.6, and
// the arrow lands at about (0.93, 0.72) of the screen.
void Board::SetArrowPosition(Vec3 v, int index) {
    const size_t i = static_cast<size_t>(index);
    if (!camera || i >= arrows.size() || !arrows[i]) return;
    const float dx = (v.x - 0.5f) * 2;
    const float dy = (v.y - 0.5f) * 2;
    const float m = std::max(std::fabs(dx), std::fabs(dy)) * kArrowEdge;
    if (m <= 0) return;  // the screen centre has no direction
    const Vec3 s = camera->ViewportToScreenPoint(Vec3{dx / m + 0.5f, dy / m + 0.5f, 0});
    arrows[i]->transform.SetPosition(Vec3{s.x, s.y, 0});
}

void Board::SetArrowRotation(Vec3 s, int index) {
    const size_t i = static_cast<size_t>(index);
    if (i >= arrows.size() || !arrows[i]) return;
    const Vec3 d = s - arrows[i]->transform.position();
    // The arrow graphic points along its local +x; the HUD's screen normal is its z axis.
    const float angle = 90 + std::atan2(-d.x, d.y) * kRadToDeg;
    // A target straight to the right gives atan2(-1, 0) = -90 degrees and so a turn of 0; one
    // straight above gives 0 and so a turn of 90.
    arrows[i]->transform.SetLocalRotation(Quat::Euler(0, 0, angle));
}

void Board::DestroyArrow(size_t index) {
    if (index < arrows.size() && arrows[index]) world().Destroy(arrows[index].get());
}

void Board::DecrementEnemies() {
    --numberOfEnemies;
    // With 4 enemies at the start and 1 left the ratio is 0.75. A board that started empty stays
    // at 0 instead of dividing by zero.
    completionRatio = startingNumberOfEnemies > 0 ? static_cast<float>(startingNumberOfEnemies - numberOfEnemies) /
                                                        static_cast<float>(startingNumberOfEnemies)
                                                  : 0.0f;
    world().TraceEvent("board_enemies",
                       {{"board", object().name()}, {"left", numberOfEnemies}, {"ratio", completionRatio}});
    Level* level = LevelManager::Instance ? LevelManager::Instance->currentLevel.get() : nullptr;
    // The meters are refreshed before the early returns below, so they also follow a defeat that
    // does not complete the board.
    if (level) level->UpdateCompletionMeters();
    GameManager* gm = GameManager::Instance.get();
    if (numberOfEnemies > 0 || (gm && gm->gameIsOver)) return;
    // Completion happens once, even when an enemy added later is counted off too.
    if (completed_) return;
    // Set only past the game-over test: a board whose last enemy falls after the game is over is
    // not marked complete.
    completed_ = true;
    BoardComplete();
    if (level) level->BoardComplete();
}

void Board::BoardComplete() {
    world().TraceEvent("board_complete", {{"board", object().name()}});
    // The corridor supplies the x of the box, so without one neither the drop nor the settling
    // happens. A missing reward box skips only the drop.
    if (!corridor) return;
    const float x = corridor->transform.position().x;
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->goldBoxToSpawn) Instantiate(gm->goldBoxToSpawn, Vec3{x, kBoxDropHeight, kBoxDropZ}, Quat::Identity());
    Tween::MoveY(corridor->transform, 0, kCorridorSettleTime).SetEase(Ease::OutBounce);
}

void Board::RemoveEnemy(BoardEnemy& enemy) {
    auto it =
        std::find_if(enemies.begin(), enemies.end(), [&enemy](const Ref<BoardEnemy>& e) { return e.get() == &enemy; });
    if (it == enemies.end()) return;
    enemies.erase(it);
    // This tests the counter, not the list size, so arrow 1 goes here only if DecrementEnemies has
    // already brought the count down to 1.
    if (numberOfEnemies == 1) DestroyArrow(1);
}

void Board::Activate() {
    world().TraceEvent("board_activated", {{"board", object().name()}});
    ToggleWalk(true);
    checkEnemies = true;
}

void Board::ToggleWalk(bool walk) {
    for (auto& e : enemies)
        if (e) e->ToggleWalk(walk);
}

void Board::DeactivateEnemies() { ToggleWalk(false); }

void Board::SetRandomEnemies(bool activateWalk) { StartRoutine(AnimateRandomEnemies(activateWalk)); }

Routine Board::AnimateRandomEnemies(bool activateWalk) {
    std::vector<BoardEnemy*> found;
    object().GetComponentsInChildren<BoardEnemy>(found, false);
    std::vector<Vec3> positions;
    for (BoardEnemy* e : found) {
        SceneObject& root = e->RootObject();
        // The position is copied before the tree is destroyed, as the spawning below happens a
        // frame later.
        positions.push_back(root.transform.position());
        world().Destroy(&root);
    }
    // Gives the destroyed enemies a frame to go, so that CollectEnemies below finds the
    // replacements and not the old ones.
    co_await WaitForNextFrame();
    LevelManager* lm = LevelManager::Instance.get();
    if (!lm || lm->enemies.empty()) {
        Log::Warning("Board: no enemy templates to draw random enemies from");
    } else {
        for (const Vec3& p : positions) {
            // Each place draws on its own, so the same template can come up several times.
            const int pick = Random::Range(0, static_cast<int>(lm->enemies.size()));
            Instantiate(lm->enemies[static_cast<size_t>(pick)], p, Quat::Identity(), &object());
        }
    }
    CollectEnemies();
    // Must follow CollectEnemies, since ToggleWalk reaches only the enemies in the list.
    ToggleWalk(activateWalk);
}

void Board::Describe(TypeBuilder<Board>& type) {
    type.Doc(
            "One room of a level, on the root of a board template: holds its enemies, counts them down, and when the "
            "last is gone drops a reward box and settles its corridor")
        .Field("leftCorridor", &Board::leftCorridor,
               "Opening code of the left side: 1 or 2; any other value: a side whose corridor is never replaced")
        .Field("rightCorridor", &Board::rightCorridor, "Opening code of the right side, as leftCorridor")
        .Field("corridor", &Board::corridor, "The passage to the next board; replaced by the level assembly", kRequired)
        .Method("Activate", &Board::Activate, "Wakes the enemies and starts watching them")
        .Method("ToggleWalk", &Board::ToggleWalk, "Every enemy starts (true) or stops (false) walking")
        .Method("DeactivateEnemies", &Board::DeactivateEnemies, "Every remaining enemy stops walking")
        .Method("CheckEnemies", &Board::CheckEnemies, "The watch step: arrows for the last enemies")
        .Method("SetRandomEnemies", &Board::SetRandomEnemies,
                "Replaces every enemy by a random enemy template, then starts (true) or stops them walking");
}
