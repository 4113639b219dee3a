/*
 * Carries out the calls game code makes on a body, choosing the route by the state of its
 * simulation record. With a collision object in the record, calls act on the Bullet body straight
 * away; without one, velocities and pushes gather in the held members and poses come from the
 * transform. In between, a body whose isKinematic was just cleared keeps its linear velocity in
 * the record as a release velocity until the next step. MovePosition and MoveRotation differ: they
 * leave a target in the record for the step to apply.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/core/type_registry.h"

using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody::~Rigidbody() {
    // physics_ reads null once the world's physics is gone, so body and physics can be destroyed
    // in either order.
    if (physics_ && rec_) physics_->Detach(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* p = world().Get<PhysicsWorld>()) p->Attach(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->Detach(*this);
}

// Compares the kind last applied to the physics with the field as it is now. The opposite change
// needs no such state: once isKinematic is set, the setters and pushes below refuse at once.
bool Rigidbody::BeingLetGo() const { return rec_ && rec_->co && rec_->appliedKinematic && !isKinematic; }

Vec3 Rigidbody::velocity() const {
    if (BeingLetGo()) return rec_->releaseVelocity;
    if (rec_ && rec_->co) return FromBt(rec_->body()->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (BeingLetGo()) {
        rec_->releaseVelocity = v;
        // A separate flag, so that a release velocity of zero still counts as set.
        rec_->hasReleaseVelocity = true;
        return;
    }
    if (rec_ && rec_->co) {
        if (isKinematic) return;
        SetBodyVelocity(v, false);
        return;
    }
    velocity_ = v;
}

void Rigidbody::SetBodyVelocity(Vec3 velocity, bool angular) {
    btRigidBody* b = rec_->body();
    const btVector3 v = ToBt(velocity);
    // Too slow to keep it awake: a sleeper stays asleep (at rest), an awake body is not held
    // awake by it. Code that steers a body every step (a movement controller letting it glide
    // to a stop) so lets it fall asleep once it is still.
    const bool slow = physics_detail::Impl::TooSlowToWake(*rec_, v, angular);
    // Returns before writing, so a sleeper does not hold a velocity it is not moving with.
    if (slow && b->getActivationState() == ISLAND_SLEEPING) return;
    if (angular) b->setAngularVelocity(v);
    else b->setLinearVelocity(v);
    // In Bullet this also resets the deactivation time, which is why a slow velocity must not
    // reach it.
    if (!slow) b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    if (rec_ && rec_->co) return FromBt(rec_->body()->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (rec_ && rec_->co) {
        if (isKinematic) return;
        SetBodyVelocity(w, true);
        return;
    }
    angularVelocity_ = w;
}

Vec3 Rigidbody::position() const {
    if (rec_ && rec_->co) {
        // The collision object's frame sits at the centre of mass, equal to the object's pose
        // times offset; the inverse undoes that. Unrotated, with offset (0, 1, 0) and the body at
        // (3, 5, 0), the object is at (3, 4, 0).
        btTransform t = rec_->co->getWorldTransform() * rec_->offset.inverse();
        return FromBt(t.getOrigin());
    }
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (rec_ && rec_->co) {
        btTransform t = rec_->co->getWorldTransform() * rec_->offset.inverse();
        return FromBt(t.getRotation());
    }
    return transform().rotation();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (rec_ && rec_->co) return FromBt(rec_->co->getWorldTransform().getOrigin());
    return transform().position();
}

bool Rigidbody::IsSleeping() const { return rec_ && rec_->co && rec_->co->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
    if (rec_ && rec_->co) rec_->body()->activate(true);
}

void Rigidbody::MovePosition(Vec3 p) {
    // Tests the record alone, not its collision object. A later call before the step replaces the
    // target.
    if (!rec_) {
        transform().SetPosition(p);
        return;
    }
    rec_->hasMove = true;
    rec_->movePosition = p;
}

void Rigidbody::MoveRotation(Quat q) {
    if (!rec_) {
        transform().SetRotation(q);
        return;
    }
    rec_->hasTurn = true;
    rec_->moveRotation = q;
}

void Rigidbody::ApplyLinear(Vec3 dv, Vec3 force) {
    if (BeingLetGo()) {
        // Still kinematic in the physics until the next step, which starts it with this.
        rec_->releaseVelocity += dv;
        rec_->hasReleaseVelocity = true;
        return;
    }
    if (rec_ && rec_->co) {
        btRigidBody* b = rec_->body();
        // setLinearVelocity does not apply the linear factor itself, unlike applyCentralForce, so
        // it is multiplied in here to keep the change off axes whose factor is 0.
        if (dv.SqrLength() > 0) b->setLinearVelocity(b->getLinearVelocity() + ToBt(dv) * b->getLinearFactor());
        if (force.SqrLength() > 0) b->applyCentralForce(ToBt(force));
        b->activate(true);
        return;
    }
    velocity_ += dv;
    force_ += force;
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    if (isKinematic) return;
    // Uses the field, so a new mass counts before the step applies it; the floor keeps the
    // division finite. With mass 2 and f = (10, 0, 0), Impulse adds 5 m/s and Acceleration a force
    // of 20.
    float m = std::max(1e-7f, mass);
    switch (mode) {
        case ForceMode::Force:
            ApplyLinear({}, f);
            break;
        case ForceMode::Acceleration:
            ApplyLinear({}, f * m);
            break;
        case ForceMode::Impulse:
            ApplyLinear(f / m, {});
            break;
        case ForceMode::VelocityChange:
            ApplyLinear(f, {});
            break;
    }
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (isKinematic) return;
    if (!(rec_ && rec_->co)) {
        if (mode == ForceMode::Force || mode == ForceMode::Acceleration) torque_ += t;
        else angularVelocity_ += t / std::max(1e-7f, mass);
        return;
    }
    btRigidBody* b = rec_->body();
    b->activate(true);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(ToBt(t));
            break;
        case ForceMode::Acceleration: {
            // Bullet stores the inverse inertia; inverting it back gives the torque that produces
            // the angular acceleration t.
            btVector3 inertiaTorque = b->getInvInertiaTensorWorld().inverse() * ToBt(t);
            b->applyTorque(inertiaTorque);
            break;
        }
        case ForceMode::Impulse:
            b->applyTorqueImpulse(ToBt(t));
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(t) * b->getAngularFactor());
            break;
    }
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 point, ForceMode mode) {
    if (isKinematic) return;
    AddForce(f, mode);
    // The lever arm starts at the centre of mass: 10 along z applied 1 m out along x gives the
    // torque (0, -10, 0), and a push through the centre gives none.
    Vec3 arm = point - worldCenterOfMass();
    AddTorque(Vec3::Cross(arm, f), mode);
}

// Distance is measured from the true centre; only the direction uses the lowered one. With
// strength 100, centre at the origin, radius 6, upwardsModifier 4 and com (3, 0, 0), the fall-off
// is 0.5 and the direction (0.6, 0.8, 0), so the push is (30, 40, 0).
Vec3 ExplosionPush(float strength, Vec3 centre, float radius, float upwardsModifier, Vec3 com) {
    float distance = Vec3::Distance(com, centre);
    if (radius > 0 && distance > radius) return {};
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    Vec3 from = centre - Vec3{0, upwardsModifier, 0};
    Vec3 dir = (com - from).Normalized();
    return dir * (strength * falloff);
}

void Rigidbody::AddExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (isKinematic) return;
    Vec3 push = ExplosionPush(strength, centre, radius, upwardsModifier, worldCenterOfMass());
    // ApplyLinear wakes a body even for a zero push, so without this test a blast would wake
    // sleepers beyond its radius.
    if (push.SqrLength() > 0) AddForce(push, mode);
}

// The upper limit of constraints, 126, is all six bits together: 14 for position plus 112 for
// rotation.
void Rigidbody::Describe(TypeBuilder<Rigidbody>& type) {
    type.Doc(
            "Moves its object, and the colliders below it down to the next rigid body, under the physics; a "
            "kinematic body follows its transform instead")
        .Field("mass", &Rigidbody::mass, "Mass of the body", Unit::kKilograms, Range{0.001, 100000})
        .Field("drag", &Rigidbody::drag, "Linear drag: the velocity shrinks by 1 / (1 + drag × dt) per step",
               Unit::kPerSecond, Range{0, 1000})
        .Field("angularDrag", &Rigidbody::angularDrag, "Angular drag, the same law as drag", Unit::kPerSecond,
               Range{0, 1000})
        .Field("useGravity", &Rigidbody::useGravity, "Whether the world's gravity pulls the body")
        .Field("isKinematic", &Rigidbody::isKinematic,
               "Placed by its transform or by MovePosition/MoveRotation instead of simulated")
        .Field("constraints", &Rigidbody::constraints,
               "Frozen world axes, a sum of 2, 4, 8 (position x, y, z) and 16, 32, 64 (rotation x, y, z)",
               Range{0, 126})
        .Field("maxDepenetrationVelocity", &Rigidbody::maxDepenetrationVelocity,
               "Fastest speed at which contacts push the body out of an overlap", Unit::kMetresPerSecond, AtLeast(0))
        .Field("sleepThreshold", &Rigidbody::sleepThreshold,
               "Kinetic energy per kilogram (half the squared speed) below which the body may fall asleep once it "
               "and all it touches have been that slow for 2 s; 0 keeps it always awake",
               Unit::kSquareMetresPerSquareSecond, Range{0, 1000});
}
