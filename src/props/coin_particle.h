#pragma once
// The flying coin of the HUD (the template the HUD spawns where a physical coin cashed in):
// it flies to the coin counter's icon in 0.7 s, leaving fast and settling in, pays one coin
// into the purse on arrival and goes. Its position is in the HUD's screen pixels.

#include "anim/base/routine.h"
#include "platform/core/component.h"

class CoinParticle final : public Component {
public:
    /// Seconds of the flight.
    static constexpr float kFlightTime = 0.7f;

    /// Starts the flight from where the coin is now to where the HUD's coin icon is now.
    void MoveToIcon();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<CoinParticle>& type);

private:
    Routine AnimateMove();
};
