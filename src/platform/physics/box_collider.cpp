/*
 * Registers the box collider's centre and size as designer fields with units and limits, on top of
 * those inherited from Collider.
 */
#include "platform/physics/box_collider.h"
#include "platform/core/type_registry.h"

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
    type.Doc("A box collider")
        .Inherit<Collider>()
        .Field("center", &BoxCollider::center, "Centre in the object's local space", Unit::kMetres)
        .Field("size", &BoxCollider::size, "Full size along the local axes", Unit::kMetres, Range{0, 100000});
}
