#pragma once
// The level bonus offer: before a level is played, when a rewarded advert is ready, two
// different bonuses drawn from the records of "LevelBonuses" are offered on two buttons. A tap
// plays a rewarded advert; an earned reward grants the bonus to the level, turns the button
// green with a glow, and the closing button's "NO THANKS" becomes "GO". Traced as
// "bonus_offer" {phase: shown, advert, taken, declined, closed}. The offer's template is a screen
// of its own whose canvas is drawn over the shop's: its dim covers the SKINS button and takes
// the taps meant for it, as it does for the rest of the menu.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/ui_sprites.h"
#include "ui/level_bonus.h"

class BonusButtonUI;
class Button;
class Text;
class UiImage;

/// One bonus on offer (a record under "LevelBonuses").
struct BonusData {
    /// The bonus granted.
    LevelBonus bonusType = LevelBonus::CoinMultiplier;
    /// The text shown on the button.
    std::string text;
    /// The picture shown on the button.
    std::shared_ptr<const Sprite> illustrationSprite;

    static void Describe(TypeBuilder<BonusData>& type);
};

class LevelBonusUI final : public Component {
public:
    /// The folder of the bonus records.
    static constexpr const char* kFolder = "LevelBonuses";

    void Awake() override;
    void Start() override;

    /// Offers two bonuses for the level with build index `index` (when a rewarded advert is ready).
    void Setup(int index);
    /// Hides the offer; bound to the closing button.
    void Close();
    /// The closing button reads "GO".
    void UpdateText();

    /// The offer panel is shown.
    bool isOpen() const;
    BonusButtonUI* first() const { return button1.get(); }
    BonusButtonUI* second() const { return button2.get(); }
    /// The closing button's label.
    Text* closeLabel() const { return goText.get(); }
    /// Every record of the folder, in file-name order.
    const std::vector<std::shared_ptr<const BonusData>>& bonuses() const { return loadedBonuses; }

    static void Describe(TypeBuilder<LevelBonusUI>& type);

private:
    Ref<SceneObject> panel;
    Ref<BonusButtonUI> button1, button2;
    Ref<Text> goText;
    std::vector<std::shared_ptr<const BonusData>> loadedBonuses;
    uint64_t loadedToken_ = 0;
};

class BonusButtonUI final : public Component {
public:
    /// Blue while on offer, green once taken.
    static constexpr Rgba kOffered{0.25f, 0.67f, 1, 1};
    static constexpr Rgba kTaken{0.59f, 0.84f, 0.23f, 1};

    /// Shows `data` on the button, blue and tappable.
    void SetupFromData(const std::shared_ptr<const BonusData>& data);
    /// Plays a rewarded advert; an earned reward grants the bonus. Bound to the button.
    void WatchAdToValidate();

    const BonusData* current() const { return currentBonusData.get(); }
    UiImage* backgroundImage() const { return background.get(); }
    Button* tapTarget() const { return button.get(); }
    SceneObject* glowObject() const { return glow.get(); }

    static void Describe(TypeBuilder<BonusButtonUI>& type);

private:
    Ref<SceneObject> glow;
    Ref<Text> text;
    Ref<UiImage> illustration;
    Ref<UiImage> background;
    Ref<Button> button;
    Ref<LevelBonusUI> levelBonusUI;
    std::shared_ptr<const BonusData> currentBonusData;
};
