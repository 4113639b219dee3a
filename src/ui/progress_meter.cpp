/*
 * Eases the fill of one image per board toward the ratios that the HUD singleton holds, and
 * redraws the level numbers when a level registers. The board events come from the level manager,
 * subscribed to in OnEnable and dropped in OnDisable, while the ratios are polled in Update. Start
 * and the level-loaded handler both end in ResetMeters, which empties the meters and shows as many
 * as currentNumberOfProgressMeters says, so that count has to be set first.
 */
#include "ui/progress_meter.h"

#include <algorithm>

#include "anim/base/smooth_damp.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui/level_progress.h"
#include "ui/ui_manager.h"

namespace Tamber {

namespace {
constexpr int kDefaultMeters = 2;  // boards of a level before one has registered
constexpr float kPunch = 1.3f, kPunchTime = 0.5f, kPunchElasticity = 0.05f;
constexpr int kPunchVibrato = 8;
}  // namespace

// Gives each meter its own velocity before the first Update, which never reads past the shorter of
// the two lists.
void ProgressMeter::Awake() { progressVelocities.assign(progressMeters.size(), 0.0f); }

void ProgressMeter::OnEnable() {
    // A widget whose data names no level manager follows the registered one.
    if (!levelManager) levelManager = LevelProgress::Current.get();
    // With no manager set or registered nothing is subscribed and both tokens stay 0. The handlers
    // hold a Ref and test it on each call, so an event that arrives once the widget is gone does
    // nothing.
    LevelProgress* lm = levelManager.get();
    if (!lm) return;
    Ref<ProgressMeter> self(this);
    loadedToken_ = lm->NewLevelFinishedLoadingEvent().Subscribe([self](int index) {
        if (self) self->OnNewLevelFinishedLoading(index);
    });
    completedToken_ = lm->AllBoardsCompletedEvent().Subscribe([self] {
        if (self) self->OnLevelCompleted();
    });
}

void ProgressMeter::OnDisable() {
    // The tokens belong to the manager that issued them, so this goes through levelManager and not
    // through LevelProgress::Current, which may be another one by now.
    if (LevelProgress* lm = levelManager.get()) {
        lm->NewLevelFinishedLoadingEvent().Unsubscribe(loadedToken_);
        lm->AllBoardsCompletedEvent().Unsubscribe(completedToken_);
    }
    loadedToken_ = completedToken_ = 0;
}

void ProgressMeter::Start() {
    currentNumberOfProgressMeters = kDefaultMeters;
    if (LevelProgress* lm = LevelProgress::Current.get()) ShowNumbers(lm->CurrentBuildIndex());
    ResetMeters();
}

void ProgressMeter::Update() {
    const UIManager* hud = UIManager::Instance.get();
    if (!hud) return;
    // The shortest list sets the limit: 3 meters in use with 3 images and 3 velocities but only 2
    // ratios gives n = 2. A negative count is raised to 0 first, since the cast to size_t would
    // turn it into a huge number.
    const size_t n = std::min({static_cast<size_t>(std::max(0, currentNumberOfProgressMeters)), progressMeters.size(),
                               progressVelocities.size(), hud->completionRatios.size()});
    const float dt = Time::deltaTime();
    // SmoothDamp updates the velocity it is given, so each meter has to keep its own from frame to
    // frame.
    for (size_t i = 0; i < n; ++i)
        if (UiImage* meter = progressMeters[i].get())
            meter->fillAmount = SmoothDamp(meter->fillAmount, hud->completionRatios[i], progressVelocities[i],
                                           updateAnimationSpeed, dt);
}

void ProgressMeter::ShowNumbers(int buildIndex) {
    // The first playable level has build index 3: it shows 1 here and 2 as the next level.
    if (currentLevelNumber) currentLevelNumber->SetText("{0}", buildIndex - 2);
    if (nextLevelNumber) nextLevelNumber->SetText("{0}", buildIndex - 1);
}

void ProgressMeter::ResetMeters() {
    progressVelocities.resize(progressMeters.size(), 0.0f);
    for (size_t i = 0; i < progressMeters.size(); ++i) {
        // A velocity left over from the last level would push the emptied meter on the next
        // Update.
        progressVelocities[i] = 0;
        UiImage* meter = progressMeters[i].get();
        if (!meter) continue;
        meter->fillAmount = 0;
        // Hides the whole parent, not just the fill: with 2 meters in use, parents 0 and 1 are
        // active and a third is inactive.
        if (SceneObject* parent = meter->object().parentObject())
            parent->SetActive(static_cast<int>(i) < currentNumberOfProgressMeters);
    }
}

void ProgressMeter::OnNewLevelFinishedLoading(int levelNumber) {
    // A negative board count means no usable level, and the previous count then stays.
    if (LevelProgress* lm = LevelProgress::Current.get())
        if (const int boards = lm->CurrentNumberOfBoards(); boards >= 0) currentNumberOfProgressMeters = boards;
    if (nextLevelCircle) nextLevelCircle->color = Rgba::White();
    ShowNumbers(levelNumber);
    ResetMeters();
    world().TraceEvent("progress_meter", {{"meters", currentNumberOfProgressMeters}, {"level", levelNumber - 2}});
}

void ProgressMeter::OnLevelCompleted() {
    // Without a circle there is nothing to light, and no event is traced either.
    if (!nextLevelCircle) return;
    nextLevelCircle->color = progressColor;
    Tween::PunchScale(nextLevelCircle->transform(), {kPunch, kPunch, kPunch}, kPunchTime, kPunchVibrato,
                      kPunchElasticity);
    world().TraceEvent("progress_meter", {{"completed", true}});
}

void ProgressMeter::Describe(TypeBuilder<ProgressMeter>& type) {
    type.Doc(
            "The menu's level progress: level numbers, a meter per board filling as its enemies fall, and the "
            "next-level circle lighting up when every board is clear")
        .Field("updateAnimationSpeed", &ProgressMeter::updateAnimationSpeed, "Smoothing time of the meters",
               Unit::kSeconds, Range{0, 10})
        .Field("progressColor", &ProgressMeter::progressColor, "Colour of the circle once all boards are clear")
        .Field("levelManager", &ProgressMeter::levelManager,
               "The level manager whose events are followed; none: the registered one")
        .Field("progressMeters", &ProgressMeter::progressMeters, "One meter per board, each under its own parent",
               kRequired, Count{1})
        .Field("nextLevelCircle", &ProgressMeter::nextLevelCircle, "The next-level circle", kRequired)
        .Field("currentLevelNumber", &ProgressMeter::currentLevelNumber, "Number of the current level", kRequired)
        .Field("nextLevelNumber", &ProgressMeter::nextLevelNumber, "Number of the next level", kRequired);
}

}  // namespace Tamber
