#include "ui/coins_ui.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "ui/game_events.h"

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
    if (coinsText) coinsText->SetText("{0}", coins);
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
