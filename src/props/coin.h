#pragma once
// A physical coin in the world, on the coin template that defeated enemies, broken boxes,
// chests and coin spawners spill. After a short random delay it cashes in: the HUD sends a
// flying coin (CoinParticle) from where the coin lies at that moment to the coin counter, and
// the physical coin goes. The coin is paid only when the flying coin arrives.

#include "anim/base/routine.h"
#include "platform/core/component.h"

class Coin final : public Component {
public:
    /// Shortest and longest wait before the cash-in, seconds of game time.
    static constexpr float kMinDelay = 0.9f;
    static constexpr float kMaxDelay = 2.2f;

    void Start() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Coin>& type);

private:
    Routine CashIn();
};
