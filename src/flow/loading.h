#pragma once
// The loading scene's component: at application start it loads the main scene, then the level
// stored under "CurrentLevel", filling a loading bar 0..0.5 for the first load and 0.5..1 for
// the second; then it resets the HUD and goes.

#include "anim/base/routine.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class UiImage;

class Loading final : public Component {
public:
    /// Filled from 0 to 1 while loading.
    Ref<UiImage> loadingBar;
    /// A developer override: the build index to start on.
    int startOnSpecificLevel = 3;
    /// Whether the override applies (off in the game's data).
    bool shouldStartOnSpecificLevel = false;

    void Start() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Loading>& type);

private:
    Routine LoadMainScene();
    void SetFill(float fill);

    int numberOfLevels = 0;
    int indexCurrentLevel = 3;
    float lastFill_ = -1;
};
