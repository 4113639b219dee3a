#include "ui/vibrations_ui.h"

#include "flow/game_manager.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/ui/text.h"

namespace {
constexpr const char* kVibrationsKey = "vibrations";
constexpr float kSampleIntensity = 0.5f, kSampleSharpness = 0.5f;

bool VibrationsOff() { return Services::store && Services::store->GetInt(kVibrationsKey, 0) != 0; }
}  // namespace

void VibrationsUI::Awake() { object().SetActive(false); }

void VibrationsUI::OnEnable() { UpdateText(); }

void VibrationsUI::UpdateText() {
    if (onText) onText->SetText(VibrationsOff() ? "OFF" : "ON");
}

void VibrationsUI::OnTap() {
    const bool wasOff = VibrationsOff();
    if (Services::store) Services::store->SetInt(kVibrationsKey, wasOff ? 0 : 1);
    world().TraceEvent("vibrations", {{"on", wasOff}});
    if (wasOff)
        if (GameManager* gm = GameManager::Instance.get()) gm->Vibrate(kSampleIntensity, kSampleSharpness);
    UpdateText();
}

void VibrationsUI::Describe(TypeBuilder<VibrationsUI>& type) {
    type.Doc("The vibration toggle (\"vibrations\": 0 on, 1 off); hides itself when created, its panel shows it")
        .Field("onText", &VibrationsUI::onText, "The label reading ON or OFF", kRequired)
        .Method("OnTap", &VibrationsUI::OnTap, "Switches vibrations on or off");
}
