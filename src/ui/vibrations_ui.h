#pragma once
// The vibration toggle: reads "ON" or "OFF" and switches haptic feedback, stored under
// "vibrations" (0 or absent: on; the toggle writes 1 for off). Switching it on plays a sample
// vibration. It hides itself when created: the panel that holds it shows it.

#include "platform/core/component.h"
#include "platform/core/object.h"

class Text;

class VibrationsUI final : public Component {
public:
    /// The label showing the state of the toggle (designer-set).
    Ref<Text> onText;

    void Awake() override;
    void OnEnable() override;
    /// Switches vibrations on or off; bound to the toggle.
    void OnTap();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<VibrationsUI>& type);

private:
    void UpdateText();
};
