/*
 * Runs a floor trap as a chain of routines started by the player's step. OnTriggerEnter picks
 * PushTrap or RotateTrap, which supply only the motion out and the motion home; RunTrap holds the
 * shared timing and calls ToggleButton for the press and the release. canActivate is the lock: it
 * drops when the press begins and returns once the pusher is home and the cap is up. The rest pose
 * taken in Start is what each run leaves from and returns to.
 */
#include "props/button.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "anim/base/curve.h"
#include "anim/base/mathf.h"
#include "anim/custom_curve.h"
#include "anim/magic_lerp.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace Tamber {

namespace {
constexpr float kCapTravel = 0.07f;   // metres the cap sinks when pressed
constexpr float kPressTime = 0.05f;   // seconds of the cap's move down
constexpr float kReleaseTime = 0.3f;  // seconds of the cap's move back up
constexpr float kReturnTime = 0.75f;  // seconds of the pusher's way back
constexpr float kTrapIntensity = 2;   // the push and swing ease out: fast start, soft arrival

const char* TypeName(Button::Type t) { return t == Button::Type::Push ? "Push" : "Rotate"; }

/// "PushTrap/Button": the button with the trap it belongs to, for the trace.
std::string TraceName(const SceneObject& o) {
    const SceneObject* parent = o.parentObject();
    return parent ? parent->name() + "/" + o.name() : o.name();
}
}  // namespace

// Must run while the trap is at rest: the pose and the cap's material read here are restored after
// each run, so a pusher caught mid-move would get a wrong home.
void Button::Start() {
    renderer = button ? button->GetComponent<Renderer>() : nullptr;
    if (renderer) activatedMat = renderer->sharedMaterial();
    if (!pusher) return;
    rb = pusher->GetComponent<Rigidbody>();
    pusherOriginPosition = pusher->transform.position();
    pusherOriginRotation = pusher->transform.localRotation();
}

void Button::OnTriggerEnter(Collider& other) {
    if (!canActivate || !other.CompareTag("Player")) return;
    world().TraceEvent("trap_fired",
                       {{"button", TraceName(object())}, {"trap", TypeName(type)}, {"by", other.object().name()}});
    if (type == Type::Push) StartRoutine(PushTrap());
    else StartRoutine(RotateTrap());
}

// One routine serves both directions. The lock closes before the cap moves but opens only after it
// is back up, so a step during either move is ignored.
Routine Button::ToggleButton(bool activate) {
    if (activate) canActivate = false;
    if (button) {
        const Vec3 from = button->transform.position();
        // The move is relative to where the cap is now, so presses and releases must alternate: a
        // cap at height 1.00 sinks to 0.93 and rises to 1.00 again, while a second press in a row
        // would leave it at 0.86.
        const Vec3 to = from + Vec3{0, activate ? -kCapTravel : kCapTravel, 0};
        const float time = activate ? kPressTime : kReleaseTime;
        RoutineHandle move = MagicLerp::Vector3Lerp(
            from, to, Curve::Linear(0, 0, time, 1),
            [cap = button](Vec3 p) {
                // Tested at each step because the move may outlast the cap.
                if (cap) cap->transform.SetPosition(p);
                return p;
            },
            *this);
        co_await move;
    }
    if (!activate) {
        canActivate = true;
        world().TraceEvent("trap_rearmed", {{"button", TraceName(object())}});
    }
    // Comes after the awaited move, so the colour changes when the cap arrives, not when it sets
    // off.
    if (renderer) renderer->SetSharedMaterial(activate ? deactivatedMat : activatedMat);
}

// Both traps: the press alongside, `drive` at the eased fraction 0..1 every frame for
// `duration`, then the way home that `goHome` starts, then the release.
Routine Button::RunTrap(std::function<void(float)> drive, std::function<RoutineHandle()> goHome) {
    // Not awaited, so the cap sinks while the pusher is already moving.
    StartRoutine(ToggleButton(true));
    const Curve curve = CustomCurve::SlopeUpEasyIn(duration, kTrapIntensity);
    float elapsed = 0;
    while (elapsed < duration) {
        // Time is added before driving, so the first step already moves the pusher and the last
        // may pass the end. With duration 0.5 and frames of 0.2 s the curve is read at 0.2, 0.4
        // and 0.6, and the clamp keeps the fraction within 1. A duration of 0 skips the loop but
        // still runs the return and release.
        elapsed += Time::deltaTime();
        drive(Mathf::Clamp01(curve.Evaluate(elapsed)));
        co_await WaitForNextFrame();
    }
    if (pusher) {
        // Called only now because goHome reads the pusher's current pose as its start, and inside
        // the test because it dereferences pusher.
        RoutineHandle back = goHome();
        co_await back;
    }
    // Starts after the return has finished, so the next run cannot begin with the pusher still on
    // its way.
    StartRoutine(ToggleButton(false));
}

Routine Button::PushTrap() {
    const Vec3 target = pusherOriginPosition + pushMovement;
    // PushTrap is no coroutine itself: it returns RunTrap's routine, and its locals are gone by
    // the time the later steps run. Hence `target` is captured by value.
    return RunTrap(
        [this, target](float v) {
            // Interpolates from the stored origin, not the current position, so errors do not add
            // up: origin 2, movement 3 and v 0.5 give 3.5.
            if (rb) rb->MovePosition(pusherOriginPosition + (target - pusherOriginPosition) * v);
        },
        [this] {
            return MagicLerp::Vector3Lerp(
                pusher->transform.position(), pusherOriginPosition, Curve::Linear(0, 0, kReturnTime, 1),
                [moved = pusher](Vec3 p) {
                    if (moved) moved->transform.SetPosition(p);
                    return p;
                },
                *this);
        });
}

Routine Button::RotateTrap() {
    Ref<Rigidbody> body = pusher ? pusher->GetComponent<Rigidbody>() : nullptr;
    // An absolute rotation, unlike pushMovement, which is added to the origin: a yaw of 90 ends at
    // 90 whatever the starting angle.
    const Quat target = Quat::Euler(pushRotation);
    return RunTrap(
        [this, body, target](float v) {
            if (body) body->MoveRotation(Quat::Nlerp(pusherOriginRotation, target, v));
        },
        [this] {
            return MagicLerp::QuaternionLerp(
                pusher->transform.localRotation(), pusherOriginRotation, Curve::Linear(0, 0, kReturnTime, 1),
                [turned = pusher](Quat q) {
                    if (turned) turned->transform.SetLocalRotation(q);
                    return q;
                },
                *this);
        });
}

// Expects button and pusher to be set, as Describe marks them required, since both are
// dereferenced without a test. One trigger among the object's colliders is enough; the others may
// be solid.
bool Button::Validate(std::string& error) const {
    std::vector<Collider*> colliders;
    object().GetComponents(colliders);
    if (std::none_of(colliders.begin(), colliders.end(), [](Collider* c) { return c->isTrigger; })) {
        error = "the button's own object has no trigger collider to be stepped on";
        return false;
    }
    if (!button->GetComponent<Renderer>()) {
        error = "button: the cap has no renderer to show whether the trap is armed";
        return false;
    }
    if (!pusher->GetComponent<Rigidbody>()) {
        error = "pusher: the pusher has no Rigidbody (a kinematic one moves it and shoves what is in its way)";
        return false;
    }
    return true;
}

void Button::Describe(TypeBuilder<Button>& type) {
    // The 1.05 s in this text is kReturnTime (0.75) plus kReleaseTime (0.3); the press adds
    // nothing because it runs alongside the push.
    type.Doc(
            "A floor button that sets off a trap when the player's character steps on it (a collider tagged "
            "\"Player\" entering its trigger): the pusher slides (Push) or swings (Rotate), goes back, and the button "
            "re-arms after duration + 1.05 s")
        .Field("button", &Button::button, "The cap, with a renderer; sinks 0.07 m while pressed", kRequired)
        .Field("deactivatedMat", &Button::deactivatedMat, "The cap's material while the trap runs", kRequired)
        .Field("trapType", &Button::type, "Push: slide the pusher by pushMovement; Rotate: swing it to pushRotation")
        .Field("duration", &Button::duration, "Length of the push or the swing", Unit::kSeconds, Range{0, 60})
        .Field("pusher", &Button::pusher, "The moving part of the trap, with a kinematic Rigidbody", kRequired)
        .Field("pushMovement", &Button::pushMovement, "World-space offset the push reaches", Unit::kMetres)
        .Field("pushRotation", &Button::pushRotation,
               "Rotation the swing reaches (absolute, Euler angles applied z, x, y)", Unit::kDegrees);
}

}  // namespace Tamber
