#pragma once
// The loading scene's component: at application start it loads the main scene, then the level
// stored under "CurrentLevel", filling a loading bar 0..0.5 for the first load and 0.5..1 for
// the second; then it resets the HUD and goes.

#include <functional>
#include <utility>

#include "anim/base/routine.h"
#include "flow/build_indices.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

class UiImage;

/// A hook on the loading step: given the level it would start on (the stored one, or the
/// designer override), the build index the game starts on instead. The program adds one to the
/// world for its --scene; a world without one plays the stored level. It is a world system only
/// so that it belongs to one world (`world().Get<LoadingHook>()`): it takes no part in the frame.
class LoadingHook final : public FindableSystem<LoadingHook> {
public:
    explicit LoadingHook(std::function<int(int level)> startingLevel) : startingLevel(std::move(startingLevel)) {}
    std::function<int(int level)> startingLevel;
};

class Loading final : public Component {
public:
    /// Filled from 0 to 1 while loading.
    Ref<UiImage> loadingBar;
    /// A developer override: the build index to start on.
    int startOnSpecificLevel = BuildIndex::kFirstLevel;
    /// Whether the override applies (off in the game's data).
    bool shouldStartOnSpecificLevel = false;

    void Start() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Loading>& type);

private:
    Routine LoadMainScene();
    void SetFill(float fill);

    int numberOfLevels = 0;
    int indexCurrentLevel = BuildIndex::kFirstLevel;
    float lastFill_ = -1;
};
