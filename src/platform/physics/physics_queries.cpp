// Queries: sphere overlaps and rays against the physics as of its last step (colliders
// enabled since then are placed first).

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using physics_detail::FromBt;
using physics_detail::Rec;
using physics_detail::ToBt;

namespace {
/// Gathers what the probe touches as (record, compound child index); the colliders are looked
/// up after the test, in one pass over the hits, rather than one cold record at a time between
/// Bullet's own tests.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    uint32_t mask;
    bool triggers;
    // Bullet may hand over the probe as either side of a contact; this pointer tells which side is
    // the other object.
    const btCollisionObject* probe;
    // Borrowed from the physics, so the storage is reused from one query to the next.
    std::vector<physics_detail::Impl::QueryHit>& hits;
    OverlapCallback(uint32_t m, bool t, const btCollisionObject* p, std::vector<physics_detail::Impl::QueryHit>& h)
        : mask(m), triggers(t), probe(p), hits(h) {}

    // Screens objects before the costly shape test. A compound passes whatever its layers are,
    // because its parts may sit on different ones; OverlapSphere checks those afterwards.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!triggers && proxy->m_collisionFilterGroup == physics_detail::kGroupTrigger) return false;
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // One collider: its layer is the object's user index; compounds are checked per part.
        return co && co->getUserPointer() && (co->getUserIndex2() < 0 || LayerMask::Contains(mask, co->getUserIndex()));
    }
    // Runs for each contact point, so one collider can be recorded several times. The index kept
    // is the one on the side that is not the probe.
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* co = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        const Rec* r = static_cast<const Rec*>(co->getUserPointer());
        if (r) hits.push_back({r, firstIsProbe ? index1 : index0});
        return 0;
    }
};

// Makes the result independent of the order in which Bullet reports contacts, and brings repeats
// of a collider together, which the removal of duplicates relies on.
bool QueryOrder(const physics_detail::Impl::QueryKey& a, const physics_detail::Impl::QueryKey& b) {
    if (a.objectId != b.objectId) return a.objectId < b.objectId;
    return a.serial < b.serial;
}
}  // namespace

// Works in three passes: Bullet collects raw hits, these are resolved to colliders and filtered,
// then sorted and stripped of repeats. The hit and key lists are scratch space shared by all
// queries on this world, so a second query must not start while one is running.
int PhysicsWorld::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, QueryTriggers triggers,
                                std::vector<Collider*>& out) {
    out.clear();
    // Written as a negation so that NaN is refused along with negative radii; the output is
    // already empty by then.
    if (!(radius >= 0)) return 0;
    physics_detail::Impl& m = *impl_;
    // The order matters: pending colliders are placed first, then stale boxes are refreshed,
    // because the broadphase finds candidates by those boxes.
    m.SyncStructure();
    m.RefreshAabbs();
    m.UnparkForQuery(layerMask);
    // A radius of 0 still works as a point test, with a tiny sphere in its place.
    btSphereShape sphere(std::max(radius, 1e-5f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    m.queryHits.clear();
    OverlapCallback cb(layerMask, triggers == QueryTriggers::Collide, &probe, m.queryHits);
    m.dynamics->contactTest(&probe, cb);
    // Colliders switched off or going since the last step, and objects moved off the layers
    // since, are not found.
    m.queryKeys.clear();
    for (const physics_detail::Impl::QueryHit& h : m.queryHits) {
        Collider* c = h.rec->PartAt(h.part);
        if (!c || !c->isActiveAndEnabled() || c->destroyPending()) continue;
        const SceneObject& o = c->object();
        // The layer is read from the collider's own object, which settles the compound parts that
        // the callback let through.
        if (LayerMask::Contains(layerMask, o.layer())) m.queryKeys.push_back({o.id(), c->serial(), c});
    }
    std::sort(m.queryKeys.begin(), m.queryKeys.end(), QueryOrder);
    // Comparing with the last entry is enough after the sort: keys for A, A, B give A, B.
    for (const physics_detail::Impl::QueryKey& k : m.queryKeys)
        if (out.empty() || out.back() != k.collider) out.push_back(k.collider);
    return static_cast<int>(out.size());
}

namespace {
// Keeps the nearest accepted hit of a ray. Whole objects are screened by kind before the test,
// single colliders by state and layer when hit.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool triggers;
    bool staticOnly = false;
    Collider* hit = nullptr;
    btVector3 normal;
    RayCallback(uint32_t m, bool t) : mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const Rec* r = co ? static_cast<const Rec*>(co->getUserPointer()) : nullptr;
        if (!r) return false;
        // This returns before the trigger setting is looked at, so a static-only ray ignores that
        // setting.
        if (staticOnly) return r->kind == Rec::Kind::Static;
        return triggers || r->kind != Rec::Kind::Trigger;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const Rec* r = static_cast<const Rec*>(result.m_collisionObject->getUserPointer());
        // For a compound, Bullet passes the child index in the triangle index field; a plain
        // convex shape comes without shape info and gets -1.
        int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = r ? r->PartAt(index) : nullptr;
        if (!c || !c->isActiveAndEnabled() || !LayerMask::Contains(mask, c->object().layer()))
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        hit = c;
        // Bullet may report the normal in the object's own space; it is then rotated into world
        // space.
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
};
}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                           RaycastHit& hit) {
    return CastRay(origin, direction, maxDistance, layerMask, triggers, false, hit);
}

bool PhysicsWorld::RaycastStatic(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
    return CastRay(origin, direction, maxDistance, layerMask, QueryTriggers::Ignore, true, hit);
}

// Shared by both ray queries. On a miss it returns false and leaves the caller's hit as it was.
bool PhysicsWorld::CastRay(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                           bool staticOnly, RaycastHit& hit) {
    Vec3 d = direction.Normalized();
    // Refuses a direction without length, and a distance that is zero, negative or NaN.
    if (d.SqrLength() == 0 || !(maxDistance > 0)) return false;
    physics_detail::Impl& m = *impl_;
    m.SyncStructure();
    m.RefreshAabbs();
    m.UnparkForQuery(layerMask);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * maxDistance);
    RayCallback cb(layerMask, triggers == QueryTriggers::Collide);
    cb.staticOnly = staticOnly;
    m.dynamics->rayTest(from, to, cb);
    if (!cb.hit) return false;
    hit.collider = cb.hit;
    // The fraction runs along the whole segment, and the direction has unit length: 0.25 of a 40
    // unit ray is a distance of 10.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.point = origin + d * hit.distance;
    hit.normal = FromBt(cb.normal).Normalized();
    return true;
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

namespace {
// The physics of the current world, or null.
PhysicsWorld* CurrentPhysics() {
    World* w = World::CurrentOrNull();
    return w ? w->Get<PhysicsWorld>() : nullptr;
}
}  // namespace

namespace Physics {
std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(centre, radius, out, layerMask, triggers);
    return out;
}

// Without a current physics world the list is still emptied, so results of an earlier query don't
// linger.
int OverlapSphereNonAlloc(Vec3 centre, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                          QueryTriggers triggers) {
    PhysicsWorld* p = CurrentPhysics();
    if (!p) {
        out.clear();
        return 0;
    }
    return p->OverlapSphere(centre, radius, layerMask, triggers, out);
}

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
             QueryTriggers triggers) {
    PhysicsWorld* p = CurrentPhysics();
    return p && p->Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
}

// The question is the inverse of the one the world answers. Without physics no pair counts as
// ignored.
bool GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* p = CurrentPhysics();
    return p ? !p->LayersCollide(a, b) : false;
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* p = CurrentPhysics()) p->SetLayersCollide(a, b, !ignore);
}

// Falls back to a fixed downward pull when there is no physics. A value given to SetGravity at
// such a time is dropped, so it does not show up here.
Vec3 gravity() {
    PhysicsWorld* p = CurrentPhysics();
    return p ? p->gravity() : Vec3{0, -9.81f, 0};
}

void SetGravity(Vec3 g) {
    if (PhysicsWorld* p = CurrentPhysics()) p->SetGravity(g);
}
}  // namespace Physics
