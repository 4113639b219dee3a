#pragma once
// Haptic output: the seam between the game's vibration requests and a rumble device.
//
// The public call clamps the request and reports it to the observer (for the run trace);
// the kinds differ in DoVibrate. The SDL rumble kind lives with the window, since SDL opens
// the device; NullHaptics (null_haptics.h) plays nothing.

#include "platform/core/world.h"
#include "platform/services/service_observer.h"

/// Found through the world it is added to: `world().Get<Haptics>()`.
class Haptics : public FindableSystem<Haptics> {
public:
    /// The length of a request that does not give one: a short tap.
    static constexpr float kDefaultPulseSeconds = 0.1f;
    /// The longest request, so that no value can leave the motor running.
    static constexpr float kMaxSeconds = 5.0f;

    virtual ~Haptics();

    /// Requests one vibration. `intensity` 0..1 is its strength; `sharpness` 0..1 its
    /// character, from a soft low rumble (0) to a crisp high buzz (1); `seconds` 0..kMaxSeconds
    /// its length. Values out of range are clamped, NaN counts as 0. Reported as "Vibrate"
    /// {intensity, sharpness, seconds} with the clamped values, whether or not a device plays it.
    void Vibrate(float intensity, float sharpness, float seconds = kDefaultPulseSeconds);

    /// Whether a device plays the requests.
    virtual bool IsAvailable() const = 0;

    /// Receives every request; pass nullptr to remove.
    void SetObserver(ServiceObserver observer);

protected:
    Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    /// Plays a request whose values are already in range.
    virtual void DoVibrate(float intensity, float sharpness, float seconds) = 0;

private:
    ServiceObserver observer_;
};
