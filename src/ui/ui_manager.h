#pragma once
// The in-game HUD: the full-screen fade between levels and on defeat, the level numbers, the
// board completion bars and the next-level marker, the game-over, tutorial and escape panels
// (the escape meter and its stream of "TAP" texts), the console line, and the containers that
// floating texts, flying coins and off-screen arrows are spawned into. It lives in the main
// scene for the whole run; every routine runs on this component, so it outlasts level loads.
//
// HUD positions are screen pixels from the bottom left.

#include <string>
#include <vector>

#include "anim/base/curve.h"
#include "anim/base/rgba.h"
#include "anim/base/routine.h"
#include "anim/base/vec.h"
#include "platform/assets/template.h"
#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/core/object.h"

class GetSavedUI;
class Text;
class UiImage;

class UIManager final : public Component {
public:
    /// The registered HUD manager; a second one destroys its own object.
    static inline Singleton<UIManager> Instance;

    // ---- designer references --------------------------------------------------------------
    /// Floating text template (carries MagicText).
    TemplateRef magicTextToSpawn;
    /// Floating "TAP" template (carries MagicText).
    TemplateRef tapTextToSpawn;
    /// Off-screen arrow template, spawned under `arrowsUI`.
    TemplateRef arrowToSpawn;
    /// The HUD root; parent of spawned texts and flying coins.
    Ref<SceneObject> globalUI;
    /// Developer console line.
    Ref<Text> console;
    /// Game-over panel; its restart control calls LevelManager.Restart.
    Ref<SceneObject> gameOverUI;
    /// Full-screen mask; only its alpha is animated (0 in play, 0.7 on game over, 1 between levels).
    Ref<UiImage> fadeMask;
    /// Tutorial panel with a text label among its children.
    Ref<SceneObject> tuto;
    /// Container of every off-screen arrow.
    Ref<SceneObject> arrowsUI;
    /// The revive offer, reached by death zones through the HUD.
    Ref<GetSavedUI> getSavedUI;
    /// Board completion bars, bar i for board i; at least three.
    std::vector<Ref<UiImage>> progressBars;
    /// Next-level marker.
    Ref<UiImage> nextLevelCircle;
    /// Number of the current level.
    Ref<Text> currentLevelNumber;
    /// Number of the next level.
    Ref<Text> nextLevelNumber;
    /// Marker colour once the third bar is full.
    Rgba completionColor = Rgba::White();
    /// Escape panel shown while an enemy holds the player's character.
    Ref<SceneObject> escapeUI;
    /// Escape progress as fill amount 0..1.
    Ref<UiImage> escapeMeter;
    /// Flying coin template (carries CoinParticle).
    TemplateRef coinParticleToSpawn;
    /// The coin counter icon, target of flying coins.
    Ref<SceneObject> coinIcon;

    // ---- state -------------------------------------------------------------------------------
    /// Fade progress over 0.3 s, built on the first frame.
    Curve fadeCurve;
    /// The running escape meter animation.
    RoutineHandle escapeRoutine;
    /// The running "TAP" stream.
    RoutineHandle tapRoutine;
    /// Target fill (0..1) of each bar; read by the level progress meter.
    std::vector<float> completionRatios;
    /// Smoothing velocity of each bar (fill per second).
    std::vector<float> progressVelocities;

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- operations ------------------------------------------------------------------------
    /// Resets the HUD for a freshly loaded level.
    void SetNewLevelUI();
    /// Darkens the screen to alpha 0.7 in 0.3 s and shows the game-over panel.
    void SetGameOverUI();
    /// Clears the fade mask to alpha 0 in 0.3 s.
    void FadeIn();
    /// Fades the mask to alpha 1 in 0.3 s; with `loadNextLevel` then goes on to the next level
    /// (LevelProgress, which the level manager fills), waits 0.35 s and fades back in.
    void FadeOut(bool loadNextLevel);
    /// Writes the numbers of the current and the next level.
    void UpdateLevelText();
    /// Takes new target fills for the bars of the current level's boards.
    void ChangeCompletionBars(const std::vector<float>& ratios);
    /// Sets the next-level marker to `completionColor`.
    void ChangeNextLevelCircleColor();
    /// Activates `globalUI`.
    void ActivateUI();
    /// Shows `message` in the console line.
    void InGameConsole(const std::string& message);
    /// Shows the tutorial panel with `message` in its text label.
    void SetTutorial(const std::string& message);
    /// Hides the tutorial panel.
    void ClearTutorial();
    /// Spawns a floating text at a screen position (pixels) under `globalUI`; returns it.
    SceneObject* SpawnMagicText(const std::string& message, Vec3 position);
    /// Spawns one floating "TAP" at a random place in the upper screen; returns it.
    SceneObject* SpawnTapText();
    /// Shows or hides the escape panel and starts or stops the "TAP" stream; empties the meter.
    void ToggleEscapeUI(bool activate);
    /// Animates the escape meter to `fillAmount` (0..1) in 0.22 s.
    void UpdateEscapeMeter(float fillAmount);
    /// Spawns a flying coin over a world position (metres) and sends it to the coin icon.
    SceneObject* SpawnCoinParticle(Vec3 position);
    /// Creates an arrow under `arrowsUI` and returns it.
    SceneObject* SpawnArrow();
    /// Destroys every arrow.
    void ClearArrows();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<UIManager>& type);

private:
    void StartFade(float targetAlpha, bool loadNextLevel);
    Routine FadeRoutine(float targetAlpha, bool loadNextLevel);
    RoutineHandle StartMaskLerp(float targetAlpha);
    Routine TapStream();
    /// Removes the "TAP" texts still on screen: once the character is free they would only
    /// cover what replaces them ("ESCAPED !").
    void ClearTapTexts();

    /// The "TAP" texts spawned by the current stream.
    std::vector<Ref<SceneObject>> taps_;
};
