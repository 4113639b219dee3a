/*
 * Keeps a label in step with the vibration setting held by the current GameEvents: the label is
 * redrawn whenever the object is enabled, and a tap flips the setting first and then redraws from
 * it.
 */
#include "ui/vibrations_ui.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "ui/game_events.h"

namespace {
constexpr float kSampleIntensity = 0.5f, kSampleSharpness = 0.5f;

// With no current GameEvents this is false, so the label reads ON.
bool VibrationsOff() { return GameEvents::Current && !GameEvents::Current->VibrationsOn(); }
}  // namespace

void VibrationsUI::Awake() { object().SetActive(false); }

void VibrationsUI::OnEnable() { UpdateText(); }

void VibrationsUI::UpdateText() {
    if (onText) onText->SetText(VibrationsOff() ? "OFF" : "ON");
}

void VibrationsUI::OnTap() {
    if (GameEvents* game = GameEvents::Current.get()) {
        // Switched on, a sample of the feedback.
        const bool on = !game->VibrationsOn();
        game->SetVibrationsOn(on);
        // Comes after the setting is stored, so the sample is requested with vibrations already
        // on.
        if (on) game->Vibrate(kSampleIntensity, kSampleSharpness);
    }
    UpdateText();
}

void VibrationsUI::Describe(TypeBuilder<VibrationsUI>& type) {
    type.Doc("The vibration toggle (\"vibrations\": 0 on, 1 off); hides itself when created, its panel shows it")
        .Field("onText", &VibrationsUI::onText, "The label reading ON or OFF", kRequired)
        .Method("OnTap", &VibrationsUI::OnTap, "Switches vibrations on or off");
}
