/*
 * Registers the capsule's designer fields with their units and limits, on top of those inherited
 * from Collider.
 */
#include "platform/physics/capsule_collider.h"
#include "platform/core/type_registry.h"

// Height may go down to 0 while radius may not: radius 0.5 with height 0.6 is accepted, being
// under 1.0 and so a sphere.
void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
    type.Doc("A capsule collider: a cylinder with half-sphere caps along one local axis")
        .Inherit<Collider>()
        .Field("center", &CapsuleCollider::center, "Centre in the object's local space", Unit::kMetres)
        .Field("radius", &CapsuleCollider::radius, "Radius of the caps", Unit::kMetres, Range{0.001, 100000})
        .Field("height", &CapsuleCollider::height, "Length from cap tip to cap tip (below twice the radius: a sphere)",
               Unit::kMetres, Range{0, 100000})
        .Field("direction", &CapsuleCollider::direction, "Axis of the capsule: 0 x, 1 y, 2 z", Range{0, 2});
}
