#pragma once
// What a tween animates: the value kind behind one tween. The tween system drives it with the
// progress of the current loop; the plugin reads its start value when the tween starts playing
// and writes values through its setter.

#include "platform/tween/ease.h"

class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    /// Reads the start value (called once, on the tween's first update after its delay).
    virtual void Startup() = 0;
    /// Writes the value at progress `t` (0..1 of one loop, already reversed on a backward pass).
    virtual void Apply(float t, Ease ease) = 0;
    /// A cumulative loop has ended: the next loop starts at this one's end and adds the same change.
    virtual void Increment() {}
};
