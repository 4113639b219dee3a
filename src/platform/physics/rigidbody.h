#pragma once
// A rigid body: makes its object (and the colliders below it, down to the next rigid body)
// move under the physics. Simulated bodies write their object's world pose after every
// step; kinematic bodies follow their object's transform, or the MovePosition/MoveRotation
// targets, which take effect at the next physics step.
//
// The designer fields are plain members; the physics reads them before every step, so
// writing `isKinematic`, `mass`, `useGravity` or `constraints` at any time takes effect
// from the next step.
//
// A body that has been slower than `sleepThreshold` for two seconds, together with everything
// it touches or is joined to, falls asleep: it stops being simulated and costs next to nothing
// until something wakes it. It wakes when code acts on it (a velocity, force, torque, impulse
// or explosion, a move, a change of kind, mass, gravity, frozen axes, layer, colliders or
// joints), when a moving body touches it, and when what it rests on moves by code, changes
// layer or goes. Sleeping depends only on the steps and the calls made, so runs repeat bit for
// bit.

#include "anim/base/quat.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/physics/physics_types.h"

namespace physics_detail {
struct Rec;
struct Impl;
}  // namespace physics_detail
class PhysicsWorld;

class Rigidbody final : public Component {
public:
    /// Mass in kilograms (at least 1e-7).
    float mass = 1;
    /// Linear drag, 1/s: the velocity shrinks by the factor 1 / (1 + drag × dt) per step.
    float drag = 0;
    /// Angular drag, 1/s, same law as `drag`.
    float angularDrag = 0.05f;
    /// Whether the world's gravity pulls the body.
    bool useGravity = true;
    /// Placed by its transform or by MovePosition/MoveRotation instead of simulated.
    bool isKinematic = false;
    /// Frozen axes (RigidbodyConstraints bits).
    int constraints = kConstraintsNone;
    /// Fastest speed at which contacts push this body out of an overlap, m/s.
    float maxDepenetrationVelocity = 1e32f;
    /// Kinetic energy per kilogram below which the body may fall asleep, m²/s²: ½·v² for its
    /// motion and ½·ω·I·ω / mass for its turning (about its stiffest axis); 0 keeps it always
    /// awake. A velocity set below it neither wakes the body nor keeps it awake.
    float sleepThreshold = 0.005f;

    ~Rigidbody() override;

    /// Linear velocity in m/s (of the centre of mass).
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    /// Angular velocity in radians per second, world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);

    /// Position of the body's object as the physics holds it, metres.
    Vec3 position() const;
    /// Rotation of the body's object as the physics holds it.
    Quat rotation() const;
    /// Centre of mass in world space, metres.
    Vec3 worldCenterOfMass() const;

    /// Whether the body is asleep (not simulated until something wakes it).
    bool IsSleeping() const;
    /// Wakes the body; it may fall asleep again once it has been slow for two seconds.
    void WakeUp();

    /// Moves the body to `p` (world metres) at the next physics step; a kinematic body
    /// sweeps there and pushes what it meets.
    void MovePosition(Vec3 p);
    /// Turns the body to `q` (world) at the next physics step.
    void MoveRotation(Quat q);

    /// Adds a force (see ForceMode) at the centre of mass. No effect on kinematic bodies.
    void AddForce(Vec3 f, ForceMode mode = ForceMode::Force);
    /// Adds a torque (N·m, or the matching unit of the mode), world axes.
    void AddTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point, which also turns the body.
    void AddForceAtPosition(Vec3 f, Vec3 point, ForceMode mode = ForceMode::Force);
    /// A blast of `strength` centred at `centre` (metres): pushes along the line from the
    /// centre lowered by `upwardsModifier` metres to the centre of mass, with a strength
    /// falling linearly from full at the centre to zero at `radius` (nothing beyond it;
    /// a radius of 0 means no fall-off).
    void AddExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    /// Joins the physics again at rest, as a new body does.
    void Reused() override { velocity_ = angularVelocity_ = force_ = torque_ = Vec3{}; }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Rigidbody>& type);

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    friend struct physics_detail::Rec;
    void ApplyLinear(Vec3 dv, Vec3 force);
    /// Sets the linear or angular velocity of the body in the physics, waking it when fast enough.
    void SetBodyVelocity(Vec3 v, bool angular);
    /// isKinematic was cleared and the physics has not made the body dynamic yet.
    bool BeingLetGo() const;
    physics_detail::Rec* rec_ = nullptr;
    Ref<PhysicsWorld> physics_;  // null outside the physics, or once it is gone
    // Held while the body has no simulation record yet (added this frame, no world).
    Vec3 velocity_{}, angularVelocity_{}, force_{}, torque_{};
};

/// The explosion push of AddExplosionForce, as a vector in the units of `strength`, for a
/// body whose centre of mass is at `com`. Exposed for tests and for code that needs the
/// push without a body.
Vec3 ExplosionPush(float strength, Vec3 centre, float radius, float upwardsModifier, Vec3 com);
