/*
 * Runs the in-game HUD: it resets the panels for a new level, fades the screen mask, eases the
 * completion bars and spawns the short-lived texts, coins and arrows. Callers set targets, such as
 * the ratios in ChangeCompletionBars, and Update or a routine moves the visible values there over
 * time. completionRatios is shared state, since the menu's progress meters read it through the
 * singleton. Start sizes the ratio and velocity lists to the bars, and until then Update has no
 * bar to move. The TAP stream and the escape meter keep their routine handles so that a later call
 * can stop them.
 */
#include "ui/ui_manager.h"

#include <algorithm>

#include "anim/base/smooth_damp.h"
#include "anim/custom_curve.h"
#include "anim/magic_lerp.h"
#include "control/custom_cam.h"
#include "platform/assets/instantiate.h"
#include "platform/core/time.h"
#include "platform/core/random.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui/get_saved_ui.h"
#include "ui/level_progress.h"
#include "ui/magic_text.h"

namespace {

constexpr float kFadeTime = 0.3f;        // seconds of every fade
constexpr float kFadeBackDelay = 0.35f;  // seconds between NextLevel and the fade back in
// Below 1, so the scene stays dimly visible behind the game-over panel.
constexpr float kGameOverAlpha = 0.7f;
constexpr float kTapInterval = 0.3f;       // seconds between two "TAP" texts
constexpr float kEscapeMeterTime = 0.22f;  // seconds of an escape meter move
constexpr float kBarSmoothTime = 0.2f;     // seconds of the bars' smoothing
// The smoothing slows down as it nears its target, so waiting for exactly 1 would colour the
// marker noticeably late.
constexpr float kBarFullEnough = 0.95f;    // third bar fill that colours the marker

void SetFill(const Ref<UiImage>& image, float fill) {
    if (image) image->fillAmount = fill;
}

// Writes the message before the caller starts the animation, because MagicText fits its text to
// the screen before it plays. Returns null when the spawn failed or the object has no MagicText;
// the callers then skip the animation.
MagicText* PrepareText(SceneObject* spawned, const std::string& message) {
    if (!spawned) return nullptr;
    MagicText* magic = spawned->GetComponent<MagicText>();
    if (!magic) return nullptr;
    if (Text* t = magic->text()) t->SetText(message);
    return magic;
}

}  // namespace

void UIManager::Awake() { ClaimSingleton(Instance, this); }

void UIManager::Start() {
    // The curve's length is the duration of a fade, so it is built from the same constant that
    // StartMaskLerp waits for when there is no mask.
    fadeCurve = CustomCurve::SlopeUpEasyIn(kFadeTime, 2);
    completionRatios.assign(progressBars.size(), 0.0f);
    progressVelocities.assign(progressBars.size(), 0.0f);
}

void UIManager::Update() {
    const float dt = Time::deltaTime();
    // Before Start the ratio and velocity lists are empty, which makes n 0 and leaves the bars
    // alone.
    const size_t n = std::min({progressBars.size(), completionRatios.size(), progressVelocities.size()});
    for (size_t i = 0; i < n; ++i) {
        UiImage* bar = progressBars[i].get();
        if (!bar) continue;
        // The bar's current fill is the starting point of each step, so a ratio that changes
        // midway bends the motion without a jump.
        bar->fillAmount = SmoothDamp(bar->fillAmount, completionRatios[i], progressVelocities[i], kBarSmoothTime, dt);
    }
    // A HUD with fewer than three bars has no third bar to watch (the marker then only changes
    // through ChangeNextLevelCircleColor).
    if (progressBars.size() > 2 && progressBars[2] && progressBars[2]->fillAmount >= kBarFullEnough)
        ChangeNextLevelCircleColor();
}

// ---- level reset ---------------------------------------------------------------------------

void UIManager::SetNewLevelUI() {
    // Resets the HUD for a new level. The level should have registered by now, because
    // UpdateLevelText takes its number from LevelProgress. The fade mask and the tutorial panel
    // are left as they are.
    ActivateUI();
    InGameConsole("");
    if (escapeUI) escapeUI->SetActive(false);
    // Generation 0 marks a handle with no routine. The stream is stopped before its texts are
    // cleared, or it would go on adding new ones.
    if (tapRoutine.generation != 0) {
        StopRoutine(tapRoutine);
        tapRoutine = {};
    }
    ClearTapTexts();
    SetFill(escapeMeter, 0);
    ClearArrows();
    UpdateLevelText();
    // Target, velocity and fill are cleared together: a target left at 1 would make Update fill
    // the bar again, and a third bar still at 0.95 or more would have Update colour the marker
    // that is whitened below.
    for (size_t i = 0; i < progressBars.size(); ++i) {
        if (i < completionRatios.size()) completionRatios[i] = 0;
        if (i < progressVelocities.size()) progressVelocities[i] = 0;
        SetFill(progressBars[i], 0);
    }
    if (nextLevelCircle) nextLevelCircle->color = Rgba::White();
    if (gameOverUI) gameOverUI->SetActive(false);
    world().TraceEvent("hud_new_level");
}

void UIManager::UpdateLevelText() {
    LevelProgress* progress = LevelProgress::Current.get();
    if (!progress) return;
    const int number = progress->CurrentLevelNumber();
    if (currentLevelNumber) currentLevelNumber->SetText(std::to_string(number));
    // The next level is simply one higher: on level 4 the labels read 4 and 5.
    if (nextLevelNumber) nextLevelNumber->SetText(std::to_string(number + 1));
    world().TraceEvent("hud_level_text", {{"current", number}, {"next", number + 1}});
}

// Sets only the targets; Update then glides the bars to them. With 4 boards, 4 ratios and 3 bars,
// n is 3 and the fourth ratio is dropped. Targets past n keep their earlier values.
void UIManager::ChangeCompletionBars(const std::vector<float>& ratios) {
    LevelProgress* progress = LevelProgress::Current.get();
    const int levelBoards = progress ? progress->CurrentNumberOfBoards() : -1;
    if (levelBoards < 0) return;  // no level has registered
    const size_t boards = static_cast<size_t>(levelBoards);
    // More boards than bars (or ratios) would write past the lists: those boards have no bar.
    const size_t n = std::min({boards, ratios.size(), completionRatios.size()});
    for (size_t i = 0; i < n; ++i) completionRatios[i] = ratios[i];
    world().TraceEvent("hud_completion",
                       {{"ratios", std::vector<float>(ratios.begin(), ratios.begin() + static_cast<long>(n))}});
}

void UIManager::ChangeNextLevelCircleColor() {
    // Update calls this on every frame while the third bar is full, so the colour test keeps the
    // trace to one event per change.
    if (!nextLevelCircle || nextLevelCircle->color == completionColor) return;
    nextLevelCircle->color = completionColor;
    world().TraceEvent("hud_next_level_circle");
}

void UIManager::ActivateUI() {
    if (globalUI) globalUI->SetActive(true);
}

void UIManager::InGameConsole(const std::string& message) {
    if (console) console->SetText(message);
    world().TraceEvent("hud_console", {{"message", message}});
}

void UIManager::SetTutorial(const std::string& message) {
    // Without a tutorial panel the message is dropped and not traced.
    if (!tuto) return;
    tuto->SetActive(true);
    if (Text* label = tuto->GetComponentInChildren<Text>(true)) label->SetText(message);
    world().TraceEvent("hud_tutorial", {{"message", message}});
}

void UIManager::ClearTutorial() {
    if (tuto) tuto->SetActive(false);
    world().TraceEvent("hud_tutorial_cleared");
}

// ---- fades ---------------------------------------------------------------------------------

void UIManager::FadeIn() { StartFade(0, false); }

// Alpha 1 covers the screen. The flag travels with the routine, which moves on to the next level
// only once the mask has finished.
void UIManager::FadeOut(bool loadNextLevel) { StartFade(1, loadNextLevel); }

void UIManager::SetGameOverUI() {
    // The panel appears at once and does not wait for the mask to finish darkening.
    StartFade(kGameOverAlpha, false);
    if (gameOverUI) gameOverUI->SetActive(true);
    world().TraceEvent("hud_game_over");
}

void UIManager::StartFade(float targetAlpha, bool loadNextLevel) {
    // A fade asked for before the first frame still takes its 0.3 s.
    if (fadeCurve.length() == 0) fadeCurve = CustomCurve::SlopeUpEasyIn(kFadeTime, 2);
    world().TraceEvent("hud_fade", {{"alpha", targetAlpha}, {"loadNextLevel", loadNextLevel}});
    StartRoutine(FadeRoutine(targetAlpha, loadNextLevel));
}

// A plain fade ends with the mask. With loadNextLevel the order is cover for 0.3 s, switch level,
// wait 0.35 s, then uncover for 0.3 s, or about 0.95 s in all.
Routine UIManager::FadeRoutine(float targetAlpha, bool loadNextLevel) {
    // Started in a statement of its own and awaited by handle: GCC 12 destroys the captures of
    // a lambda that is a temporary inside a co_await expression twice.
    RoutineHandle fade = StartMaskLerp(targetAlpha);
    co_await fade;
    if (!loadNextLevel) co_return;
    // Called only after the mask lerp has ended, so the change of level happens behind the covered
    // screen.
    if (LevelProgress* progress = LevelProgress::Current.get()) progress->NextLevel();
    co_await WaitForSeconds(kFadeBackDelay);
    // Runs even when no LevelProgress exists, or the screen would stay covered. Passing false ends
    // the chain here.
    StartFade(0, false);
}

RoutineHandle UIManager::StartMaskLerp(float targetAlpha) {
    // With no mask the routine still waits the normal fade time, so a level change keeps its
    // timing.
    if (!fadeMask) return MagicLerp::Wait(kFadeTime, *this);
    Ref<UiImage> mask = fadeMask;
    // Starts from the mask's present colour and changes only its alpha: a fade to 0 begun at alpha
    // 0.7 runs from 0.7 and does not jump to 1 first.
    Rgba from = mask->color;
    Rgba to = from;
    to.a = targetAlpha;
    return MagicLerp::ColorLerp(
        from, to, fadeCurve,
        [mask](Rgba c) {
            // The lerp runs over several frames, in which the image may be destroyed, so the Ref
            // is tested at each step.
            if (mask) mask->color = c;
            return c;
        },
        *this);
}

// ---- floating texts ------------------------------------------------------------------------

SceneObject* UIManager::SpawnMagicText(const std::string& message, Vec3 position) {
    // The text destroys itself when its animation ends, so a caller must not keep the returned
    // pointer beyond that. The result is null when the spawn fails, though the event is traced all
    // the same.
    SceneObject* spawned = Instantiate(magicTextToSpawn, position, Quat::Identity(), globalUI.get());
    MagicText* magic = PrepareText(spawned, message);
    world().TraceEvent("floating_text", {{"text", message}, {"x", position.x}, {"y", position.y}});
    if (magic) magic->Animate();
    return spawned;
}

SceneObject* UIManager::SpawnTapText() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Keeps the texts in the upper middle of the screen: at 1000 by 2000 pixels, x falls between
    // 200 and 800 and y between 1200 and 1600.
    const float x = Random::Range(0.2f * w, 0.8f * w);
    const float y = Random::Range(0.6f * h, 0.8f * h);
    const int angle = Random::Range(-30, 30);
    // The HUD's screen normal is its z axis.
    Quat rotation = Quat::Euler(0, 0, static_cast<float>(angle));
    SceneObject* spawned = Instantiate(tapTextToSpawn, Vec3(x, y, 0), rotation, globalUI.get());
    MagicText* magic = PrepareText(spawned, "TAP");
    // The ones that removed themselves make room, so the list stays as long as the stream's overlap.
    std::erase_if(taps_, [](const Ref<SceneObject>& t) { return !t; });
    // Remembered so that ClearTapTexts can remove texts that are still playing when the escape
    // ends.
    if (spawned) taps_.emplace_back(spawned);
    world().TraceEvent("floating_text", {{"text", "TAP"}, {"x", x}, {"y", y}, {"angle", angle}});
    if (magic) magic->Animate();
    return spawned;
}

// ---- escape --------------------------------------------------------------------------------

void UIManager::ToggleEscapeUI(bool activate) {
    if (escapeUI) escapeUI->SetActive(activate);
    // Any running stream is stopped first, whichever way the panel is switched, so activating
    // twice in a row still leaves a single stream.
    if (tapRoutine.generation != 0) {
        StopRoutine(tapRoutine);
        tapRoutine = {};
    }
    world().TraceEvent("hud_escape", {{"active", activate}});
    // Closing also removes the texts already on screen, which would otherwise play on to the end
    // of their own animation.
    if (activate) tapRoutine = StartRoutine(TapStream());
    else ClearTapTexts();
    SetFill(escapeMeter, 0);
}

void UIManager::ClearTapTexts() {
    for (Ref<SceneObject>& t : taps_)
        if (t) world().Destroy(t.get());
    taps_.clear();
}

Routine UIManager::TapStream() {
    // Has no end of its own: it runs until tapRoutine is stopped. It spawns before it waits, so
    // the first text is not held back by the interval.
    for (;;) {
        SpawnTapText();
        co_await WaitForSeconds(kTapInterval);
    }
}

void UIManager::UpdateEscapeMeter(float fillAmount) {
    // The earlier move is stopped so that two routines never write the same fill. The new one
    // starts from wherever the meter is: a move from 0.2 to 0.6 interrupted at 0.5 by a call with
    // 0.8 goes on from 0.5 to 0.8.
    if (escapeRoutine.generation != 0) StopRoutine(escapeRoutine);
    escapeRoutine = {};
    if (!escapeMeter) return;
    world().TraceEvent("hud_escape_meter", {{"fill", fillAmount}});
    Ref<UiImage> meter = escapeMeter;
    escapeRoutine = MagicLerp::FloatLerp(
        meter->fillAmount, fillAmount, CustomCurve::SlopeUpEasyIn(kEscapeMeterTime, 2),
        [meter](float f) {
            // The meter may be destroyed during the move, so the Ref is tested at each step.
            if (meter) meter->fillAmount = f;
            return f;
        },
        *this);
}

// ---- coins and arrows ----------------------------------------------------------------------

SceneObject* UIManager::SpawnCoinParticle(Vec3 position) {
    // Takes a world position and converts it to a screen point, since the coin lives under the HUD
    // root. Without a camera there is no such point, so nothing is spawned and the result is null.
    CustomCam* cam = CustomCam::Instance.get();
    if (!cam || !cam->camera) return nullptr;
    Vec3 screen = cam->camera->WorldToScreenPoint(position);
    SceneObject* coin = InstantiateReusable(coinParticleToSpawn, screen, Quat::Identity(), globalUI.get());
    world().TraceEvent("hud_coin_particle", {{"x", screen.x}, {"y", screen.y}, {"spawned", coin != nullptr}});
    if (!coin) return nullptr;
    // The flying coin belongs to the coin subsystem; it is reached through its registered
    // "MoveToIcon" operation so that the HUD does not depend on it.
    for (auto& c : coin->components()) {
        const TypeInfo* type = c->type();
        // Matches on the registered type name, so renaming that type or its operation would leave
        // the coin spawned but not sent off, with no compile error.
        if (!type || type->name != "CoinParticle") continue;
        if (const MethodInfo* m = type->FindMethod("MoveToIcon")) m->Call(*c);
        break;
    }
    return coin;
}

SceneObject* UIManager::SpawnArrow() {
    // Arrows are spawned only under this container, because ClearArrows finds them by walking its
    // children and keeps no list of its own.
    if (!arrowsUI) return nullptr;
    SceneObject* arrow = Instantiate(arrowToSpawn, arrowsUI.get());
    world().TraceEvent("hud_arrow", {{"spawned", arrow != nullptr}});
    return arrow;
}

void UIManager::ClearArrows() {
    if (!arrowsUI) return;
    world().TraceEvent("hud_arrows_cleared", {{"count", arrowsUI->children().size()}});
    // Destruction is deferred to the end of the frame, so the list is not changed while walked.
    for (SceneObject* child : arrowsUI->children()) world().Destroy(child);
}

// The strings are the names that lookups by name use, as SpawnCoinParticle does with another type,
// so they have to stay stable even when a C++ member is renamed.
void UIManager::Describe(TypeBuilder<UIManager>& type) {
    type.Doc(
            "The in-game HUD (main scene): the fade, level numbers, completion bars, game-over, tutorial and escape "
            "panels, and the containers of floating texts, flying coins and arrows")
        .Field("magicTextToSpawn", &UIManager::magicTextToSpawn, "Floating text template (carries MagicText)")
        .Field("tapTextToSpawn", &UIManager::tapTextToSpawn, "Floating \"TAP\" template (carries MagicText)")
        .Field("arrowToSpawn", &UIManager::arrowToSpawn, "Off-screen arrow template, spawned under arrowsUI")
        .Field("globalUI", &UIManager::globalUI, "The HUD root; parent of spawned texts and flying coins")
        .Field("console", &UIManager::console, "Developer console line")
        .Field("gameOverUI", &UIManager::gameOverUI, "Game-over panel")
        .Field("fadeMask", &UIManager::fadeMask, "Full-screen mask whose alpha fades")
        .Field("tuto", &UIManager::tuto, "Tutorial panel with a text label among its children")
        .Field("arrowsUI", &UIManager::arrowsUI, "Container of every off-screen arrow")
        .Field("getSavedUI", &UIManager::getSavedUI, "The revive offer, opened by the death zones")
        .Field("progressBars", &UIManager::progressBars, "Board completion bars, bar i for board i")
        .Field("nextLevelCircle", &UIManager::nextLevelCircle, "Next-level marker")
        .Field("currentLevelNumber", &UIManager::currentLevelNumber, "Number of the current level")
        .Field("nextLevelNumber", &UIManager::nextLevelNumber, "Number of the next level")
        .Field("completionColor", &UIManager::completionColor, "Marker colour once the third bar is full")
        .Field("escapeUI", &UIManager::escapeUI, "Escape panel shown while an enemy holds the player")
        .Field("escapeMeter", &UIManager::escapeMeter, "Escape progress, as its fill amount")
        .Field("coinParticleToSpawn", &UIManager::coinParticleToSpawn, "Flying coin template (carries CoinParticle)")
        .Field("coinIcon", &UIManager::coinIcon, "The coin counter icon, target of flying coins")
        .Method("SetNewLevelUI", &UIManager::SetNewLevelUI, "Resets the HUD for a freshly loaded level")
        .Method("SetGameOverUI", &UIManager::SetGameOverUI, "Darkens the screen and shows the game-over panel")
        .Method("FadeIn", &UIManager::FadeIn, "Clears the fade mask")
        .Method("FadeOut", &UIManager::FadeOut, "Fades the mask in; true: then goes on to the next level")
        .Method("UpdateLevelText", &UIManager::UpdateLevelText, "Writes the current and next level numbers")
        .Method("ChangeNextLevelCircleColor", &UIManager::ChangeNextLevelCircleColor,
                "Sets the next-level marker to completionColor")
        .Method("ActivateUI", &UIManager::ActivateUI, "Activates globalUI")
        .Method("InGameConsole", &UIManager::InGameConsole, "Shows this message in the console line")
        .Method("SetTutorial", &UIManager::SetTutorial, "Shows the tutorial panel with this message")
        .Method("ClearTutorial", &UIManager::ClearTutorial, "Hides the tutorial panel")
        .Method("ClearArrows", &UIManager::ClearArrows, "Destroys every arrow");
}
