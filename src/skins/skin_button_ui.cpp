/*
 * Ties one shop button to one skin. SetupSkin stores the skin and the shop and fills in the label
 * and picture; OnButton later passes the stored skin back to the shop. Ownership is asked of
 * SkinSettings each time and not kept here.
 */
#include "skins/skin_button_ui.h"

#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "skins/skin_settings.h"
#include "skins/skins_ui.h"

void SkinButtonUI::SetupSkin(SkinRef skinData, SkinsUI* shop) {
    currentSkinData = std::move(skinData);
    skinsUI = shop;
    // Without a skin the visuals stay as they are, and OnButton does nothing.
    if (!currentSkinData) return;
    // A bought skin gets the bought look in place of a price.
    if (SkinSettings::IsBought(world(), *currentSkinData)) SkinBought();
    else if (Text* label = costText.get()) label->SetText(SkinsUI::PriceText(currentSkinData->cost));
    // A skin without an illustration leaves the picture's present sprite alone.
    if (UiImage* picture = skinIllustration.get())
        if (currentSkinData->illustrationSprite) picture->sprite = currentSkinData->illustrationSprite.sprite;
    SetSelected(false);
}

void SkinButtonUI::OnButton() {
    SkinsUI* shop = skinsUI.get();
    if (!shop || !currentSkinData) return;
    // Checked at the tap, so a skin bought since SetupSkin is worn or taken off and not merely
    // tried.
    if (SkinSettings::IsBought(world(), *currentSkinData)) shop->SetSkin(currentSkinData);
    else shop->TrySkin(currentSkinData);
}

// Changes the look alone: it blanks the price and recolours the background, and records no
// purchase.
void SkinButtonUI::SkinBought() {
    if (Text* label = costText.get()) label->SetText("");
    if (UiImage* bg = background.get()) bg->color = kBoughtColor;
}

void SkinButtonUI::SetSelected(bool selected) {
    // The frame is optional, so a button without one ignores selection.
    if (SceneObject* frame = selectionFrame.get()) frame->SetActive(selected);
}

void SkinButtonUI::Describe(TypeBuilder<SkinButtonUI>& type) {
    type.Doc("One skin button of the shop: the skin's picture and price; a tap wears, takes off or tries the skin")
        .Field("costText", &SkinButtonUI::costText, "The price label", kRequired)
        .Field("skinIllustration", &SkinButtonUI::skinIllustration, "The skin's picture", kRequired)
        .Field("background", &SkinButtonUI::background, "The button's background", kRequired)
        .Field("selectionFrame", &SkinButtonUI::selectionFrame,
               "Shown while the button's skin is worn or tried; may be absent")
        .Method("OnButton", &SkinButtonUI::OnButton, "Wears or takes off a bought skin, tries one not bought");
}
