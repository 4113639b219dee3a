#pragma once
// The menu's settings button: opens the advert service's own settings panel (privacy and
// advert choices; a simulated panel on the desktop).

#include "platform/core/component.h"

class SettingsButton final : public Component {
public:
    /// Asks the advert service to show its settings panel; bound to the button.
    void OnTap();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<SettingsButton>& type);
};
