#pragma once
// A floor button that sets off a trap. When a collider tagged "Player" enters the button's
// trigger volume while it is armed, the cap sinks and takes its pressed look, and the pusher
// either slides along `pushMovement` (Push) or swings to the rotation `pushRotation` (Rotate)
// over `duration` seconds, shoving what is in its way; then it goes back in 0.75 s, the cap
// rises in 0.3 s and the button re-arms. A whole cycle lasts duration + 1.05 s, during which
// stepping on the button again does nothing.
//
// The component sits on the object that carries the trigger collider; the pusher is a
// kinematic rigid body of the same template. Data without a cap with a renderer, or without a
// pusher with a rigid body, is refused at load.

#include <functional>
#include <memory>
#include <utility>

#include "anim/base/quat.h"
#include "anim/base/routine.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"

class Material;
class Renderer;
class Rigidbody;

namespace Tamber {

class Button final : public Component {
public:
    /// Which trap the button sets off.
    enum class Type { Push = 0, Rotate = 1 };

    // ---- designer data ---------------------------------------------------------------------
    /// The cap that sinks 0.07 m when pressed; carries the renderer that shows the state.
    Ref<SceneObject> button;
    /// The cap's material while the trap runs.
    std::shared_ptr<Material> deactivatedMat;
    /// Which trap the button sets off (data key "trapType": "type" names the component in data).
    Type type = Type::Push;
    /// Length of the push or the swing, seconds.
    float duration = 0;
    /// The moving part of the trap: an object with a (kinematic) rigid body.
    Ref<SceneObject> pusher;
    /// World-space offset the push reaches, metres.
    Vec3 pushMovement{};
    /// Rotation the swing reaches, Euler angles in degrees (absolute, not added to the start).
    Vec3 pushRotation{};

    // ---- state -------------------------------------------------------------------------------
    /// The pusher's rigid body, found on the first frame.
    Ref<Rigidbody> rb;
    /// The pusher's world position on the first frame, metres.
    Vec3 pusherOriginPosition{};
    /// The pusher's local rotation on the first frame.
    Quat pusherOriginRotation{};
    /// The cap's material on the first frame: the armed look.
    std::shared_ptr<Material> activatedMat;
    /// The cap's renderer, found on the first frame.
    Ref<Renderer> renderer;
    /// False while the trap runs.
    bool canActivate = true;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    bool Validate(std::string& error) const override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Button>& type);

private:
    Routine ToggleButton(bool activate);
    Routine RunTrap(std::function<void(float)> drive, std::function<RoutineHandle()> goHome);
    Routine PushTrap();
    Routine RotateTrap();
};

}  // namespace Tamber

template <>
struct EnumNames<Tamber::Button::Type> {
    static constexpr std::pair<Tamber::Button::Type, const char*> kValues[] = {
        {Tamber::Button::Type::Push, "Push"}, {Tamber::Button::Type::Rotate, "Rotate"}};
};
