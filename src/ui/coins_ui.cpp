#include "ui/coins_ui.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/game_events.h"

namespace {
constexpr float kFitSlack = 0.995f;  // a fitted width stays clear of rounding at the rect's edge
}  // namespace

void CoinsUI::Start() {
    // Never unsubscribed: the counter lives as long as the main scene; a destroyed one is skipped.
    Ref<CoinsUI> self(this);
    if (GameEvents* game = GameEvents::Current.get())
        game->CoinsChangedEvent().Subscribe([self] {
            if (self) self->OnCoinsChanged();
        });
    ShowCoins();
}

void CoinsUI::ShowCoins() {
    const int coins = GameEvents::Current ? GameEvents::Current->Coins() : 0;
    if (!coinsText) return;
    coinsText->SetText("{0}", coins);
    // A width fits a smaller size in proportion: glyphs and their advances scale with it. The
    // outline, drawn round the glyphs at a fixed width, needs its own room at both ends.
    if (designedFontSize_ <= 0) designedFontSize_ = coinsText->fontSize;
    coinsText->fontSize = designedFontSize_;
    RectTransform* rect = coinsText->rectTransform();
    const float outline = coinsText->outlineColor.a > 0 ? 2 * coinsText->outlineWidth : 0;
    const float room = rect ? rect->size().x - outline : 0;
    const float natural = coinsText->textSize().x;
    if (room > 0 && natural > room) coinsText->fontSize *= kFitSlack * room / natural;
}

void CoinsUI::OnCoinsChanged() {
    ShowCoins();
    scaleTween.Kill();
    transform().SetLocalScale({1, 1, 1});
    scaleTween = Tween::PunchScale(transform(), {kPopScale, kPopScale, kPopScale}, kPopTime, 1, 1);
}

void CoinsUI::Describe(TypeBuilder<CoinsUI>& type) {
    type.Doc("The coin counter: shows the purse and pops at every change")
        .Field("coinsText", &CoinsUI::coinsText, "The label showing the purse", kRequired)
        .Method("OnCoinsChanged", &CoinsUI::OnCoinsChanged, "Shows the purse again and pops");
}
