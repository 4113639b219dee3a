#pragma once
// The level progress widget of the menu: the numbers of the current and the next level, one
// meter per board that fills as the board's enemies are defeated (gliding to the HUD's
// completion ratios), and a next-level circle that lights up with a punch when every board is
// clear. It resets whenever a level registers.

#include <vector>

#include "anim/base/rgba.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class LevelProgress;
class Text;
class UiImage;

namespace Tamber {

class ProgressMeter final : public Component {
public:
    /// Smoothing time of the meters, seconds.
    float updateAnimationSpeed = 0.2f;
    /// Colour of the circle once all boards are clear.
    Rgba progressColor = Rgba::White();
    /// The level manager whose events are followed; none: the registered one.
    Ref<LevelProgress> levelManager;
    /// One meter per board, meter i for board i, each under its own parent (designer-set).
    std::vector<Ref<UiImage>> progressMeters;
    /// The next-level circle (designer-set).
    Ref<UiImage> nextLevelCircle;
    /// Number of the current level (designer-set).
    Ref<Text> currentLevelNumber;
    /// Number of the next level (designer-set).
    Ref<Text> nextLevelNumber;
    /// Smoothing velocity per meter (fill per second).
    std::vector<float> progressVelocities;
    /// Meters in use for the current level.
    int currentNumberOfProgressMeters = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    /// A level registered (its build index): its boards' meters, empty, and its numbers.
    void OnNewLevelFinishedLoading(int levelNumber);
    /// Every board is clear: the circle lights up with a punch.
    void OnLevelCompleted();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<ProgressMeter>& type);

private:
    void ShowNumbers(int buildIndex);
    void ResetMeters();

    uint64_t loadedToken_ = 0, completedToken_ = 0;
};

}  // namespace Tamber
