/*
 * Enters and removes colliders from the physics as they are enabled, disabled or destroyed, and
 * answers questions about their body and extent. The physics keeps a record that may be shared by
 * several colliders of one body, with part_ telling them apart. Without a record, the queries fall
 * back on the scene objects.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/type_registry.h"

Collider::~Collider() {
    if (physics_) physics_->Detach(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* p = world().Get<PhysicsWorld>()) p->Attach(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Detach(*this);
}

void Collider::ShapeChanged() {
    if (physics_ && isActiveAndEnabled()) physics_->Reshape(*this);
}

// The search starts at the collider's own object and climbs, so the nearest body wins over one
// further up.
Rigidbody* Collider::attachedRigidbody() const {
    if (rec_) return rec_->rb;
    // Not in the physics yet: the body it will join.
    for (SceneObject* o = &object(); o; o = o->parentObject())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

// Outside the physics the box is centred on the object's position, without the shape's local
// offset.
Bounds Collider::bounds() const {
    Bounds b;
    if (!rec_ || !rec_->co || !isActiveAndEnabled()) {
        b.center = transform().position();
        return b;
    }
    btVector3 lo, hi;
    // In a compound, only this collider's child is measured; the record's whole shape would also
    // cover its siblings. The child's transform is relative to the body, hence the multiplication.
    if (rec_->compound && part_ >= 0) {
        auto* compound = static_cast<btCompoundShape*>(rec_->shape.get());
        btTransform t = rec_->co->getWorldTransform() * compound->getChildTransform(part_);
        compound->getChildShape(part_)->getAabb(t, lo, hi);
    } else {
        rec_->shape->getAabb(rec_->co->getWorldTransform(), lo, hi);
    }
    Vec3 l = physics_detail::FromBt(lo), h = physics_detail::FromBt(hi);
    b.center = (l + h) * 0.5f;
    // Extents are half sizes: corners (0, 0, 0) and (2, 4, 6) give centre (1, 2, 3) and extents
    // (1, 2, 3).
    b.extents = (h - l) * 0.5f;
    return b;
}

void Collider::Describe(TypeBuilder<Collider>& type) {
    type.Field("isTrigger", &Collider::isTrigger, "Reports what enters it (OnTriggerEnter) instead of colliding")
        .Field("friction", &Collider::friction, "Friction coefficient of the surface (both sides multiply)",
               Range{0, 100})
        .Field("bounciness", &Collider::bounciness,
               "Restitution: 0 no bounce, 1 a perfect bounce (both sides multiply)", Range{0, 1})
        .Field("rollingFriction", &Collider::rollingFriction,
               "Resistance to rolling and spinning on a surface (the lever arm of the resisting torque, combined "
               "with the other side's friction); 0: round shapes roll on for ever",
               Unit::kMetres, Range{0, 1});
}
