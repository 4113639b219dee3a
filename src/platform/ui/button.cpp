/*
 * Keeps a graphic's tint in step with the button's state and fires the click calls. Setup, each
 * late update, disabling and SetPressed all go through ApplyTint, so a field changed directly
 * shows by the next late update.
 */
#include "platform/ui/button.h"

#include "platform/ui/graphic.h"
#include "platform/core/type_registry.h"

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Button::LateUpdate() { ApplyTint(); }

void Button::OnDisable() {
    // Cleared before tinting, so a button disabled while held is not left in its pressed colour.
    pressed_ = false;
    ApplyTint();
}

// Not interactable wins over pressed: a button switched off while held shows disabledColor.
void Button::ApplyTint() {
    if (Graphic* g = targetGraphic.get())
        g->SetTint(!interactable ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::Describe(TypeBuilder<Button>& type) {
    type.Doc("A tappable control: a press and a release on it make its onClick calls")
        .Field("interactable", &Button::interactable, "Whether taps fire onClick")
        .Field("onClick", &Button::onClick, "Calls made on a tap, in order")
        .Field("targetGraphic", &Button::targetGraphic, "Graphic tinted by state; the one on this object when null")
        .Field("normalColor", &Button::normalColor, "Tint while idle")
        .Field("pressedColor", &Button::pressedColor, "Tint while held down")
        .Field("disabledColor", &Button::disabledColor, "Tint while not interactable")
        .Method("Click", &Button::Click, "Fires onClick as a tap would");
}
