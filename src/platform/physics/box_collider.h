#pragma once

#include "platform/physics/collider.h"

/// A box collider.
class BoxCollider final : public Collider {
public:
    /// Centre in local space, metres.
    Vec3 center{};
    /// Full size in local space, metres.
    Vec3 size{1, 1, 1};

    Shape shape() const override { return Shape::Box; }
    Vec3 shapeCenter() const override { return center; }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<BoxCollider>& type);
};
