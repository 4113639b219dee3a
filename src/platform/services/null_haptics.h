#pragma once
// Haptics with no device: headless runs, tests, and machines without a rumble motor.

#include "platform/services/haptics.h"

class NullHaptics final : public Haptics {
public:
    bool IsAvailable() const override { return false; }

protected:
    void DoVibrate(float /*intensity*/, float /*sharpness*/, float /*seconds*/) override {}
};
