#pragma once

#include "platform/physics/collider.h"

/// A capsule collider: a cylinder with half-sphere caps along one local axis.
class CapsuleCollider final : public Collider {
public:
    /// Centre in local space, metres.
    Vec3 center{};
    /// Radius of the caps, metres.
    float radius = 0.5f;
    /// Total length from cap tip to cap tip, metres (at least twice the radius).
    float height = 2;
    /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction = 1;

    Shape shape() const override { return Shape::Capsule; }
    Vec3 shapeCenter() const override { return center; }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<CapsuleCollider>& type);
};
