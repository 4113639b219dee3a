/*
 * Passes a tap on the settings button to the advert service; when the world has no such service,
 * the tap is traced and nothing opens.
 */
#include "ui/settings_button.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/services/ad_service.h"

void SettingsButton::OnTap() {
    world().TraceEvent("settings_panel");
    if (AdService* ads = world().Get<AdService>()) ads->OpenSettingsPanel();
}

void SettingsButton::Describe(TypeBuilder<SettingsButton>& type) {
    type.Doc("The settings button: opens the advert service's settings panel")
        .Method("OnTap", &SettingsButton::OnTap, "Opens the advert service's settings panel");
}
