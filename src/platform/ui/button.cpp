#include "platform/ui/button.h"

#include "platform/ui/graphic.h"

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Button::LateUpdate() { ApplyTint(); }

void Button::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

void Button::ApplyTint() {
    if (Graphic* g = targetGraphic.get())
        g->SetTint(!interactable ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}
