#include "ui/settings_button.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/services/ad_service.h"
#include "platform/services/services.h"

void SettingsButton::OnTap() {
    world().TraceEvent("settings_panel");
    if (Services::ads) Services::ads->OpenSettingsPanel();
}

void SettingsButton::Describe(TypeBuilder<SettingsButton>& type) {
    type.Doc("The settings button: opens the advert service's settings panel")
        .Method("OnTap", &SettingsButton::OnTap, "Opens the advert service's settings panel");
}
