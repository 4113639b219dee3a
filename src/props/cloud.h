#pragma once
// Background scenery that drifts towards -x at `moveSpeed` and wraps around: once its x is
// below -30 it re-enters at x 120 (y and z kept), so it crosses a band 150 m wide for ever.

#include "platform/core/component.h"

class Cloud final : public Component {
public:
    /// Drift speed towards -x, metres per second.
    float moveSpeed = 0;

    /// World x below which a cloud wraps, metres.
    static constexpr float kWrapBelow = -30;
    /// World x at which a wrapped cloud re-enters, metres.
    static constexpr float kReenterAt = 120;

    void Update() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Cloud>& type);
};
