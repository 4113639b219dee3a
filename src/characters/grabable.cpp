#include "characters/grabable.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

void Grabable::SetPsychicTransform() {
    SceneObject* point = psychicAttachPoint.get();
    Rigidbody* body = rb.get();
    if (!point || !body) return;
    body->MovePosition(point->transform.position());
    body->MoveRotation(point->transform.rotation());
}

Grabable* GrabableOf(const SceneObject& colliderObject) { return colliderObject.GetComponent<Grabable>(); }

uint32_t GrabableMask() {
    const int layer = World::Current().NameToLayer(kGrabableLayerName);
    return layer >= 0 ? (1u << static_cast<unsigned>(layer)) : 0u;
}

void Grabable::Describe(TypeBuilder<Grabable>& type) {
    type.Field("throwForce", &Grabable::throwForce, "Impulse per unit of throw direction when released",
               Unit::kNewtonSeconds, Range{0, 100000});
}
