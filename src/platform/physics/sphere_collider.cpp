/*
 * Registers the sphere's centre and radius on top of what Collider registers, both in local units,
 * before the object's scale applies.
 */
#include "platform/physics/sphere_collider.h"
#include "platform/core/type_registry.h"

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
    type.Doc("A sphere collider, scaled by the largest axis of its object's scale")
        .Inherit<Collider>()
        .Field("center", &SphereCollider::center, "Centre in the object's local space", Unit::kMetres)
        .Field("radius", &SphereCollider::radius, "Radius in local units", Unit::kMetres, Range{0.001, 100000});
}
