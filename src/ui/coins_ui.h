#pragma once
// The menu's coin counter: shows the purse and pops once every time it changes (every paid
// coin, a reward, a purchase). A purse too wide for the label's rect at the designed size is
// shown smaller, just as wide as the rect; a narrower one takes the designed size again.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

class Text;

class CoinsUI final : public Component {
public:
    /// Seconds of the pop.
    static constexpr float kPopTime = 0.2f;
    /// Scale added at the height of the pop.
    static constexpr float kPopScale = 0.2f;

    /// The label showing the purse (designer-set).
    Ref<Text> coinsText;
    /// The running pop, none at start.
    Tween scaleTween;

    void Start() override;
    /// Shows the purse again and pops.
    void OnCoinsChanged();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<CoinsUI>& type);

private:
    void ShowCoins();
    /// The label's font size as designed, taken when first shown: the largest it is shown at.
    float designedFontSize_ = 0;
};
