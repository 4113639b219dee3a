#pragma once
// One button of the skin shop, made from the shop's button template for one skin of the
// catalogue: its picture, its price (empty once bought) and a light green background once
// bought. A tap puts a bought skin on or takes it off, and lets the player try one not bought.

#include "anim/base/rgba.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "skins/skin_data.h"

class SkinsUI;
class Text;
class UiImage;

class SkinButtonUI final : public Component {
public:
    /// Background colour of a bought skin's button.
    static constexpr Rgba kBoughtColor{0.82f, 0.943f, 0.511f, 1};

    // ---- designer references ------------------------------------------------------------------
    /// The price label.
    Ref<Text> costText;
    /// The skin's picture (keeps the template's picture for a skin without one).
    Ref<UiImage> skinIllustration;
    /// The button's background.
    Ref<UiImage> background;
    /// Shown while the button's skin is the shop's selection (worn or tried); may be absent.
    Ref<SceneObject> selectionFrame;

    // ---- state -------------------------------------------------------------------------------
    /// The owning shop screen.
    Ref<SkinsUI> skinsUI;
    /// The skin of this button.
    SkinRef currentSkinData;

    /// Remembers the skin and the shop and shows the skin's picture and price, or its bought look.
    void SetupSkin(SkinRef skinData, SkinsUI* skinsUI);
    /// Bound to the button: puts a bought skin on or off, or tries one not bought.
    void OnButton();
    /// Shows the bought look: no price, light green background.
    void SkinBought();
    /// Shows or hides the selection frame.
    void SetSelected(bool selected);

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<SkinButtonUI>& type);
};
