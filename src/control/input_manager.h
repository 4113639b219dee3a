#pragma once
// The floating virtual joystick: the place where the finger first comes down (at the first
// joystick query of a touch) becomes the joystick's centre, and the finger's offset from it
// gives a direction and, through a speed curve, an amplitude. The centre is forgotten on the
// frame the finger lifts, so the next touch makes a new joystick wherever it lands. A second
// query gives the finger's drag since the previous query, for the drag controller.
//
// It only answers queries and moves nothing; the movement controllers ask once per physics
// step. Pointer positions are pixels from the bottom left of the screen.

#include <cstdint>

#include "anim/base/curve.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/core/object.h"

class InputManager final : public Component {
public:
    /// The one live joystick; a second one destroys its own object.
    static inline Singleton<InputManager> Instance;

    /// Finger offset from the centre, in pixels, at which the joystick is fully deflected. Set
    /// by the movement controller on its first frame; must be positive before an amplitude query.
    float maxMagnitude = 0;

    void Awake() override;
    /// Forgets the centre and the drag position on the frame the pointer is released.
    void Update() override;

    /// Finger offset from the centre in pixels, not normalised; (0, 0) with no finger down.
    /// The first query of a touch sets the centre under the finger.
    Vec2 GetJoyStickDirection();
    /// The speed factor: `speedCurve` at the deflection (offset length / `maxMagnitude`,
    /// clamped to 0..1); 0 with no finger down. Shares the centre with GetJoyStickDirection.
    float GetJoyStickAmplitude(const Curve& speedCurve);
    /// The finger's drag since the previous query of this touch, divided by the screen height
    /// in pixels and multiplied by the frame time (the step inside physics) and `multiplier`.
    Vec2 GetLastPositionInput(float multiplier);

    /// The joystick's centre for the current touch in pixels ((0, 0): none stored).
    Vec2 joystickPosition() const { return joystickPosition_; }
    /// Pointer position at the previous drag query of the current touch ((0, 0): none stored).
    Vec2 previousInputPosition() const { return previousInputPosition_; }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<InputManager>& type);

private:
    static bool IsUnset(Vec2 p) { return p.SqrLength() < 1e-10f; }
    /// Drops positions left over from an earlier touch when the release and a new press fell
    /// between two frames, so the frame update never saw the release.
    void ForgetStaleTouch();
    void EnsureCentre(Vec2 pointer);

    Vec2 previousInputPosition_{};
    Vec2 joystickPosition_{};
    uint64_t centreFrame_ = 0;    // frame in which the centre was stored
    uint64_t previousFrame_ = 0;  // frame in which the drag position was stored
};
