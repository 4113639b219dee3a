#pragma once

#include "platform/physics/collider.h"

/// A sphere collider (scaled by the largest axis of its object's scale).
class SphereCollider final : public Collider {
public:
    /// Centre in local space, metres.
    Vec3 center{};
    /// Radius in local units, metres.
    float radius = 0.5f;

    Shape shape() const override { return Shape::Sphere; }
    Vec3 shapeCenter() const override { return center; }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<SphereCollider>& type);
};
