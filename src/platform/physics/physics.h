#pragma once
// Queries and settings of the current world's physics, for game code.

#include <cstdint>
#include <vector>

#include "anim/base/vec.h"
#include "platform/physics/layer_mask.h"

class Collider;
class Rigidbody;

/// Whether queries report trigger colliders.
enum class QueryTriggers { Collide, Ignore };

/// One hit of a ray.
struct RaycastHit {
    /// World point hit, metres.
    Vec3 point;
    /// Surface normal at the point.
    Vec3 normal;
    /// Distance from the ray's origin, metres.
    float distance = 0;
    Collider* collider = nullptr;
    /// The hit collider's rigid body, or null.
    Rigidbody* rigidbody() const;
};

namespace Physics {
/// Colliders overlapping the sphere (centre and radius in metres) whose objects are on a layer
/// of `layerMask`, ordered by object id then by the order of colliders on the object. Trigger
/// volumes are included unless told otherwise; disabled colliders never appear.
std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t layerMask = LayerMask::kAll,
                                     QueryTriggers triggers = QueryTriggers::Collide);
/// Same, writing into `out` (cleared first); returns the count. No allocation once `out` has room.
int OverlapSphereNonAlloc(Vec3 centre, float radius, std::vector<Collider*>& out, uint32_t layerMask = LayerMask::kAll,
                          QueryTriggers triggers = QueryTriggers::Collide);
/// The nearest hit along a ray from `origin` in `direction` within `maxDistance` metres.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e6f,
             uint32_t layerMask = LayerMask::kAll, QueryTriggers triggers = QueryTriggers::Ignore);
/// Whether objects on layers a and b collide (and meet in triggers).
bool GetIgnoreLayerCollision(int a, int b);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
/// Gravity of the current world, m/s².
Vec3 gravity();
void SetGravity(Vec3 g);
}  // namespace Physics
