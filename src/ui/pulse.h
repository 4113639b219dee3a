#pragma once
// A widget that swells and shrinks for as long as it is shown, to draw the eye (the start
// control's "TAP TO PLAY", its hand). Its scale is back at rest whenever it hides.

#include "platform/core/component.h"
#include "platform/tween/tween.h"

class Pulse final : public Component {
public:
    /// Scale at the height of a swell (its rest scale is 1).
    float scale = 1.12f;
    /// Seconds of one swell (and as many back).
    float duration = 0.5f;
    /// Also bob up by this many UI units at the height of a swell (0: none).
    float rise = 0;

    void OnEnable() override;
    void OnDisable() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Pulse>& type);

private:
    Tween swell_, bob_;
    Vec2 rest_;
};
