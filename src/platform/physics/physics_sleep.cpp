// Sleeping: a simulated body that has been slow for two seconds, together with everything it
// touches and is joined to (its island), stops being simulated until something wakes it. Bullet
// decides when an island falls asleep and wakes islands that a moving body touches; the physics
// wakes a body whenever code acts on it (velocity, force, impulse, a move, a change of kind,
// mass, gravity, layer, shape or joints) and wakes what rests on anything that moves by code,
// changes layer or leaves the simulation.
//
// All of it follows from the steps and the calls made, in their order, and from nothing else
// (no clock, no addresses): the same inputs put the same bodies to sleep at the same step.
//
// Bullet never puts a kinematic body to sleep, and an awake one wakes whatever it overlaps: the
// physics lets one sleep once code has left it still for as long as a simulated body needs.
//
// Static colliders and triggers are kept asleep in Bullet's sense, so that Bullet neither
// refreshes their boxes every step nor pairs them with sleeping bodies; their boxes are put
// right when they are placed (UpdateBox).

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace physics_detail {
namespace {

struct WakeSleepers final : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!co || co == self || co->getActivationState() != ISLAND_SLEEPING) return true;
        if (btRigidBody* b = btRigidBody::upcast(co)) b->activate(true);
        return true;
    }
};

}  // namespace

void Impl::Wake(Rec& r) {
    if (btRigidBody* b = r.body()) b->activate(true);
}

void Impl::WakeAround(const Rec& r) {
    if (!r.inWorld || !r.co) return;
    const btBroadphaseProxy* proxy = r.co->getBroadphaseHandle();
    if (!proxy) return;
    WakeSleepers wake;
    wake.self = r.co.get();
    broadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, wake);
}

void Impl::WakeAll() {
    for (auto& r : recs) Wake(*r);
}

void Impl::ResetActivation(Rec& r) {
    if (!r.co) return;
    btRigidBody* b = r.body();
    if (!b) {
        r.co->forceActivationState(ISLAND_SLEEPING);
        return;
    }
    if (r.appliedSleepThreshold > 0) {
        SetSleepSpeeds(r);
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
    } else {
        b->forceActivationState(DISABLE_DEACTIVATION);
    }
}

void Impl::SetSleepSpeeds(Rec& r) {
    btRigidBody* b = r.body();
    if (!b || r.appliedSleepThreshold <= 0) return;
    // Bullet compares speeds; the threshold is a kinetic energy per kilogram: ½·v² for the
    // motion, ½·ω·I·ω / m for the turning. The turning bound takes the body's stiffest axis, so
    // that no turn above the threshold passes; a small bone may thus turn a little faster
    // than a big one (a jittering forearm is as still as a slowly settling chest).
    const float speed = std::sqrt(2 * r.appliedSleepThreshold);
    float turn = speed;
    const btVector3 inv = b->getInvInertiaDiagLocal();
    const float invMass = b->getInvMass();
    const float leastInv = std::min(inv.x(), std::min(inv.y(), inv.z()));
    if (invMass > 0 && leastInv > 0) turn = std::sqrt(2 * r.appliedSleepThreshold * leastInv / invMass);
    b->setSleepingThresholds(speed, turn);
}

bool Impl::TooSlowToWake(const Rec& r, btVector3 v, bool angular) {
    const btRigidBody* b = r.body();
    if (!b || r.appliedSleepThreshold <= 0) return false;
    const float bound = angular ? b->getAngularSleepingThreshold() : b->getLinearSleepingThreshold();
    return v.length2() < bound * bound;
}

void Impl::KinematicMoved(Rec& r) { r.stillTime = 0; }

void Impl::SleepIfStill(Rec& r, btRigidBody& b) {
    if (r.appliedSleepThreshold <= 0 || b.getActivationState() == ISLAND_SLEEPING) return;
    // Still for a step already: Bullet has worked out its velocity as zero.
    r.stillTime += stepLength;
    if (r.stillTime > gDeactivationTime) b.forceActivationState(ISLAND_SLEEPING);
}

void Impl::UpdateBox(Rec& r) {
    if (r.inWorld && r.co) dynamics->updateSingleAabb(r.co.get());
}

}  // namespace physics_detail
