#pragma once
// The physics of one World, on Bullet: a WorldSystem stepped once per fixed step (0.02 s, one
// substep, gravity (0, -9.81, 0)). The same inputs give the same poses bit for bit. Bodies at
// rest fall asleep and cost next to nothing until something wakes them (see Rigidbody and
// physics_sleep.cpp).
//
// One physics step (PhysicsStep, after the FixedUpdates):
//   1. records follow component changes: new and removed bodies, colliders and joints,
//      designer fields of bodies (kinematic, mass, gravity, frozen axes);
//   2. poses: objects moved by code since the last step are carried into the physics
//      (kinematic bodies sweep there, others are placed), then MovePosition/MoveRotation
//      targets apply;
//   3. one Bullet step;
//   4. simulated bodies that were awake (and kinematic ones moved by MovePosition) write their
//      objects' poses;
//   5. contacts and trigger overlaps that began in this step are collected, deduplicated and
//      sorted by object ids, then delivered: OnCollisionEnter and OnTriggerEnter to every
//      active component of each side's collider object and rigid body object.
// Callbacks may destroy, disable or add anything: such changes reach the physics at the next
// step (disabled colliders leave the queries at once).
//
// Game code never sees Bullet: it talks to Rigidbody, the colliders, CharacterJoint and Physics::.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "anim/base/vec.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

class Collider;
class CharacterJoint;
class Rigidbody;

namespace physics_detail {
struct Impl;
}

class PhysicsWorld final : public FindableSystem<PhysicsWorld> {
public:
    /// Makes the physics of `world` and adds it to the world's systems. Bodies and colliders
    /// already in the world join it. The world and the physics may go in either order: bodies
    /// and colliders that outlive it hold a checked reference and read as outside the physics.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Gravity in m/s².
    Vec3 gravity() const;
    void SetGravity(Vec3 g);

    /// Whether layers a and b collide (symmetric; all pairs collide by default).
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    /// Bit mask of the layers that collide with `layer`.
    uint32_t CollisionMask(int layer) const;

    /// See Physics::OverlapSphereNonAlloc.
    int OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, QueryTriggers triggers,
                      std::vector<Collider*>& out);
    /// See Physics::Raycast.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                 RaycastHit& hit);
    /// The nearest static collider (no rigid body, no trigger: the level's own geometry) on a
    /// layer of `layerMask` along a ray; what moves is looked through.
    bool RaycastStatic(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit);

    /// Number of bodies, static colliders and triggers in the simulation (for tests and tools).
    int recordCount() const;

    void PhysicsStep(float dt) override;
    void ObjectDestroyed(SceneObject& o) override;
    void ObjectChanged(SceneObject& o) override;

    // ---- for the physics components -----------------------------------------------------------
    void Attach(Rigidbody& rb);
    void Detach(Rigidbody& rb);
    void Attach(Collider& c);
    void Detach(Collider& c);
    void Reshape(Collider& c);
    void Attach(CharacterJoint& j);
    void Detach(CharacterJoint& j);
    physics_detail::Impl& impl() { return *impl_; }

private:
    bool CastRay(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                 bool staticOnly, RaycastHit& hit);
    std::unique_ptr<physics_detail::Impl> impl_;
};
