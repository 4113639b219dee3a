#include "characters/grabable.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

void Grabable::SetPsychicTransform() {
    SceneObject* point = psychicAttachPoint.get();
    Rigidbody* body = rb.get();
    if (!point || !body) return;
    body->MovePosition(point->transform.position());
    body->MoveRotation(point->transform.rotation());
}

void Grabable::PlaceKinematic(Rigidbody& body, Vec3 p, Quat q) {
    // Set on the object too, so that what runs later in this frame reads the new placement;
    // the physics sweeps the kinematic body there at its next step.
    body.transform().SetPositionAndRotation(p, q);
    body.MovePosition(p);
    body.MoveRotation(q);
}

void Grabable::PlaceKinematic(Rigidbody& body, Vec3 p) {
    body.transform().SetPosition(p);
    body.MovePosition(p);
}

Grabable* GrabableOf(const SceneObject& colliderObject) { return colliderObject.GetComponent<Grabable>(); }

void BlastGrabables(Vec3 centre, float radius, float explosionForce, float explosionRadius,
                    std::vector<Collider*>& found) {
    Physics::OverlapSphereNonAlloc(centre, radius, found, GrabableMask());
    std::vector<Ref<Grabable>> hit;  // copied: a reaction may run a query of its own
    for (Collider* c : found)
        if (Grabable* g = GrabableOf(c->object())) hit.emplace_back(g);
    for (auto& g : hit)
        if (g) g->ApplyExplosion(centre, explosionForce, explosionRadius);
}

uint32_t GrabableMask() {
    const int layer = World::Current().NameToLayer(kGrabableLayerName);
    return layer >= 0 ? (1u << static_cast<unsigned>(layer)) : 0u;
}

void Grabable::Describe(TypeBuilder<Grabable>& type) {
    type.Field("throwForce", &Grabable::throwForce, "Impulse per unit of throw direction when released",
               Unit::kNewtonSeconds, Range{0, 100000});
}
