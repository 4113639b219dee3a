#pragma once
// The HUD fixture with the game manager (the purse, the game's events and the calls the screens
// make back up), a level progression stand-in that a test steers, and the screens built in code
// as the HUD template lays them out.

#include "hud_fixture.h"

#include "flow/game_manager.h"
#include "platform/core/delegate.h"
#include "platform/services/null_haptics.h"
#include "ui/coins_ui.h"
#include "ui/get_saved_ui.h"
#include "ui/level_complete_ui.h"
#include "ui/level_progress.h"
#include "ui/progress_meter.h"
#include "ui/revivable.h"

/// The level progression as the widgets see it, with the level a test sets.
class TestLevels final : public Component, public LevelProgress {
public:
    int buildIndex = 3;
    int boards = -1;
    int nextLevelCalls = 0;
    Delegate<int> loaded;
    Delegate<> allClear;

    int CurrentLevelNumber() const override { return buildIndex - 2; }
    int CurrentNumberOfBoards() const override { return boards; }
    void NextLevel() override { ++nextLevelCalls; }
    int CurrentBuildIndex() const override { return buildIndex; }
    Delegate<int>& NewLevelFinishedLoadingEvent() override { return loaded; }
    Delegate<>& AllBoardsCompletedEvent() override { return allClear; }
    /// Bonuses granted, in order.
    std::vector<LevelBonus> bonuses;
    void AddBonus(LevelBonus bonus) override { bonuses.push_back(bonus); }
    /// A level with `n` boards registers.
    void Register(int index, int n) {
        buildIndex = index;
        boards = n;
        loaded.Raise(index);
    }
};

/// The player's character as the revive offer sees it.
class TestPlayer final : public Component, public Revivable {
public:
    int saves = 0;
    void Save() override { ++saves; }
};

class ScreensFixture : public HudFixture {
protected:
    NullHaptics haptics;
    /// Vibrations played (requests that reached the haptics).
    int vibrations = 0;
    GameManager* game = nullptr;
    TestLevels* levels = nullptr;

    ScreensFixture() {
        haptics.SetObserver([this](std::string_view, const nlohmann::json&) { ++vibrations; });
        world.AddSystem(&haptics);
        SceneObject* managers = world.CreateObject("Managers");
        game = managers->AddComponent<GameManager>();
        levels = managers->AddComponent<TestLevels>();
        LevelProgress::Current = levels;
    }
    ~ScreensFixture() override { world.RemoveSystem(&haptics); }

    /// Adds `T` to a new object under `parent` (or at the root) and runs its first frame.
    template <class T>
    T* Started(SceneObject* o) {
        T* c = o->AddComponent<T>();
        world.Frame(kDt);
        return c;
    }

    /// The revive offer: its panel with the ring and the number.
    GetSavedUI* BuildRevive() {
        SceneObject* root = world.CreateObject("ReviveUI");
        root->AddComponent<Canvas>();
        auto* offer = root->AddComponent<GetSavedUI>();
        offer->panel = Child(root, "RevivePanel");
        offer->counterImage = ImageObject(&*offer->panel, "Ring", Rgba::White());
        offer->counterImage->imageType = UiImage::Type::Filled;
        offer->counterImage->fillMethod = UiImage::FillMethod::Radial360;
        offer->counterText = TextObject(&*offer->panel, "Count");
        offer->panel->SetActive(false);
        return offer;
    }

    /// The level complete screen with its offer, next control and reward panel.
    LevelCompleteUI* BuildLevelComplete() {
        SceneObject* root = world.CreateObject("LevelCompleteUI");
        root->AddComponent<Canvas>();
        auto* screen = root->AddComponent<LevelCompleteUI>();
        screen->panel = Child(root, "Panel");
        screen->watchAdToMultiplyButton = Child(&*screen->panel, "MultiplyButton");
        screen->additionText = TextObject(&*screen->watchAdToMultiplyButton, "AdditionText");
        screen->rewardPanel = Child(root, "RewardPanel");
        screen->rewardPanelText = TextObject(&*screen->rewardPanel, "RewardText");
        screen->panel->SetActive(false);
        screen->rewardPanel->SetActive(false);
        world.Frame(kDt);  // first frame: it subscribes
        return screen;
    }
    /// Pays `n` coins as arriving flying coins do.
    void Pay(int n) {
        for (int i = 0; i < n; ++i) game->IncrementCoins();
    }
};
