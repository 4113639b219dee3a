#pragma once
// Value types shared by the physics components: force modes, frozen axes, bounds, contact
// points and the collision record handed to OnCollisionEnter.

#include <cstdint>
#include <string>
#include <vector>

#include "anim/base/vec.h"
#include "platform/core/object.h"

class Collider;
class Rigidbody;
class SceneObject;

/// How AddForce reads its vector.
enum class ForceMode {
    Force,           ///< newtons, applied over the next step (Δv = F / m × dt)
    Acceleration,    ///< m/s², applied over the next step, mass ignored
    Impulse,         ///< newton seconds, at once (Δv = J / m)
    VelocityChange,  ///< m/s, at once, mass ignored
};

/// Frozen axes of a rigid body (bit set, world axes).
enum RigidbodyConstraints : int {
    kConstraintsNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

/// An axis-aligned box in world space.
struct Bounds {
    /// Centre in metres.
    Vec3 center;
    /// Half the size on each axis, metres.
    Vec3 extents;
    /// Full size on each axis, metres.
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(Vec3 p) const {
        Vec3 d = p - center;
        return d.x >= -extents.x && d.x <= extents.x && d.y >= -extents.y && d.y <= extents.y && d.z >= -extents.z &&
               d.z <= extents.z;
    }
};

/// One point of a contact, seen from the side that receives the event.
struct ContactPoint {
    /// World point in metres (midway between the two surfaces).
    Vec3 point;
    /// Unit world normal pointing from the other collider towards this one.
    Vec3 normal;
    /// Distance between the surfaces in metres (negative when they overlap).
    float separation = 0;
    /// The receiving side's collider.
    Ref<Collider> thisCollider;
    /// The other side's collider.
    Ref<Collider> otherCollider;
};

/// A contact that began in the last physics step, seen from one side. Every reference reads
/// null once its object is destroyed (a callback may destroy either side).
struct Collision {
    /// The other side's collider.
    Ref<Collider> collider;
    /// The rigid body the other collider belongs to (null for a static collider).
    Ref<Rigidbody> rigidbody;
    /// The other side's object: its rigid body's object, or the collider's object when static.
    Ref<SceneObject> gameObject;
    /// Velocity of the other side minus velocity of this side just before the step, m/s.
    Vec3 relativeVelocity;
    /// Points of the contact, at least one.
    std::vector<ContactPoint> contacts;
    /// Layer of `gameObject` when the contact began.
    int layer = 0;
    /// Tag of `gameObject` when the contact began.
    std::string tag;
};
