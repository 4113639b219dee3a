#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace physics_detail {

namespace {
Rec* RecOf(const btCollisionObject* o) { return o ? static_cast<Rec*>(o->getUserPointer()) : nullptr; }
}  // namespace

void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* co = m_collisionObjects[i];
        if (!co->isActive()) continue;
        if (anyParked)
            if (const Rec* r = RecOf(co); r && r->parked) continue;
        updateSingleAabb(co);
    }
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
    return impl_.ObjectsCollide(*a, *b);
}

bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const auto* x = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* y = static_cast<const btCollisionObject*>(b->m_clientObject);
    return !x || !y || impl_.ObjectsCollide(*x, *y);
}

void Solver::convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) {
    btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
    if (!anyLimit) return;
    auto limitOf = [this](int id) {
        const btRigidBody* b = m_tmpSolverBodyPool[id].m_originalBody;
        const Rec* r = b ? RecOf(b) : nullptr;
        return r ? r->maxDepenetration : 1e32f;
    };
    for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i) {
        btSolverConstraint& sc = m_tmpSolverContactConstraintPool[i];
        float cap = std::min(limitOf(sc.m_solverBodyIdA), limitOf(sc.m_solverBodyIdB));
        if (!(cap < 1e30f)) continue;
        const auto* cp = static_cast<const btManifoldPoint*>(sc.m_originalContactPoint);
        float penetration = cp->getDistance() + info.m_linearSlop;
        if (penetration >= 0) continue;
        // Same split as Bullet's: shallow overlaps are pushed out through the velocity, deep
        // ones apart from it.
        bool together = !info.m_splitImpulse || penetration > info.m_splitImpulsePenetrationThreshold;
        float erp = together ? info.m_erp : info.m_erp2;
        float push = -penetration * erp / info.m_timeStep;
        if (push <= cap) continue;
        float excess = (push - cap) * sc.m_jacDiagABInv;
        if (together) sc.m_rhs -= excess;
        else sc.m_rhsPenetration -= excess;
    }
}

uint64_t Impl::SerialOf(const Collider& c) { return c.serial(); }

Impl::Impl(PhysicsWorld& o) : owner(o) {
    layerMasks.fill(0xffffffffu);
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get(), *this);
    broadphase = std::make_unique<btDbvtBroadphase>();
    pairFilter = std::make_unique<LayerPairFilter>(*this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    solver = std::make_unique<Solver>();
    dynamics = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    dynamics->setGravity(btVector3(0, -9.81f, 0));
    // Sleeping objects keep their boxes; what code moves gets a fresh one (see physics_sleep.cpp).
    dynamics->setForceUpdateAllAabbs(false);
}

Impl::~Impl() {
    for (auto& j : joints)
        if (j->constraint) dynamics->removeConstraint(j->constraint.get());
    for (auto& r : recs) RemoveFromWorld(*r);
}

Rec* Impl::NewRec(Rec::Kind kind) {
    auto r = std::make_unique<Rec>();
    r->kind = kind;
    r->serial = nextSerial++;
    Rec* raw = r.get();
    recs.push_back(std::move(r));
    orderDirty = true;
    return raw;
}

void Impl::RemoveFromWorld(Rec& r) {
    if (!r.inWorld) return;
    // What rested on it or against it falls or moves on.
    WakeAround(r);
    if (btRigidBody* b = r.body()) dynamics->removeRigidBody(b);
    else dynamics->removeCollisionObject(r.co.get());
    r.inWorld = false;
}

void Impl::AddToWorld(Rec& r) {
    if (r.inWorld || !r.co) return;
    if (btRigidBody* b = r.body()) {
        // A body without colliders (a character's own object over its bones) meets nothing:
        // paired, it would still hold a manifold with whatever its box overlaps, and a moving
        // kinematic one would keep those bodies awake. Kinematic bodies pair only with
        // simulated ones, as static colliders do.
        if (r.liveParts.empty()) dynamics->addRigidBody(b, kGroupMoving, 0);
        else if (r.rb->isKinematic) dynamics->addRigidBody(b, kGroupStatic, kGroupMoving);
        else dynamics->addRigidBody(b, kGroupMoving, kGroupMoving | kGroupStatic);
    } else if (r.kind == Rec::Kind::Trigger) {
        dynamics->addCollisionObject(r.co.get(), kGroupTrigger, 0);
    } else {
        dynamics->addCollisionObject(r.co.get(), kGroupStatic, kGroupMoving);
    }
    r.inWorld = true;
    SetParked(r, false);
    ResetActivation(r);
    // Whatever sleeps where it appears must make room.
    WakeAround(r);
}

void Impl::RefindPairs() {
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    for (auto& r : recs)
        if (btBroadphaseProxy* proxy = r->inWorld && r->co ? r->co->getBroadphaseHandle() : nullptr)
            cache->removeOverlappingPairsContainingProxy(proxy, dispatcher.get());
    for (auto& r : recs)
        if (btBroadphaseProxy* proxy = r->inWorld && r->co ? r->co->getBroadphaseHandle() : nullptr)
            broadphase->setAabbForceUpdate(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher.get());
}

namespace {
/// An object's box as Bullet's world gives it to the broadphase (grown by the distance at which
/// contacts are kept).
void BoxOf(const btCollisionObject& co, btVector3& min, btVector3& max) {
    co.getCollisionShape()->getAabb(co.getWorldTransform(), min, max);
    const btVector3 keep(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    min -= keep;
    max += keep;
}
bool Overlap(const btVector3& amin, const btVector3& amax, const btVector3& bmin, const btVector3& bmax) {
    return amin.x() <= bmax.x() && bmin.x() <= amax.x() && amin.y() <= bmax.y() && bmin.y() <= amax.y() &&
           amin.z() <= bmax.z() && bmin.z() <= amax.z();
}
}  // namespace

// A kinematic body (an animated bone of a walking character) pairs only with simulated bodies,
// yet every step it moves its box in the broadphase, which looks for pairs against everything
// the box overlaps: in a crowd, the floor and every bone of every neighbour. So while no
// simulated body or trigger whose layer meets it is near, its box is left where it was (parked)
// and Bullet does not refresh it; the step something nears it, its box is put right and its
// pairs are found, before the step's contacts are. Queries give parked bodies on the layers
// they look at their boxes back first. The decisions follow the records' order and poses only,
// so runs repeat.
void Impl::ParkKinematic() {
    // Margin over the boxes: what a trigger may move in the step, with room to spare.
    constexpr float kNear = 0.3f;
    // Beyond this many, testing each kinematic body against all of them costs more than parking saves.
    constexpr size_t kMostNearby = 256;
    const btVector3 grow(kNear, kNear, kNear);
    // Layers a query looked at in the last step are likely looked at again: their bodies would
    // only be given their boxes back.
    const uint32_t queried = queriedLayers;
    queriedLayers = 0;
    if (parkedCount == 0 && (kinematicLayers & ~queried) == 0) {
        // Every kinematic body is on a queried layer, and none is parked: none would be.
        parkedRecs.clear();
        dynamics->anyParked = false;
        return;
    }
    nearby.clear();
    const size_t count = recs.size();
    // Both passes read the record and Bullet's flags and activation, in its first lines.
    auto fetchAhead = [&](size_t i) __attribute__((always_inline)) {
        if (i + 8 < count) PrefetchRecord(*recs[i + 8]);
        if (i + 4 < count && recs[i + 4]->co) PrefetchLines(recs[i + 4]->co.get(), 4);
    };
    for (size_t i = 0; i < count; ++i) {
        fetchAhead(i);
        const Rec& r = *recs[i];
        if (!r.co || !r.inWorld) continue;
        const btRigidBody* b = r.body();
        const bool simulated = b && !b->isStaticOrKinematicObject() && !r.liveParts.empty();
        if (!simulated && r.kind != Rec::Kind::Trigger) continue;
        Near n;
        BoxOf(*r.co, n.min, n.max);
        n.min -= grow;
        n.max += grow;
        n.layer = r.layer;
        nearby.push_back(n);
    }
    const bool park = nearby.size() <= kMostNearby;
    parkedRecs.clear();
    for (size_t i = 0; i < count; ++i) {
        fetchAhead(i);
        Rec& r = *recs[i];
        btRigidBody* b = r.body();
        if (!b || !r.inWorld || !b->isKinematicObject() || r.liveParts.empty()) {
            SetParked(r, false);
            continue;
        }
        if (!b->isActive()) continue;
        bool isNear = !park || ((queried >> r.layer) & 1u);
        if (!isNear) {
            btVector3 min, max;
            BoxOf(*b, min, max);
            for (const Near& n : nearby)
                if (LayersCollide(r.layer, n.layer) && Overlap(min, max, n.min, n.max)) {
                    isNear = true;
                    break;
                }
        }
        if (isNear) {
            Unpark(r);
        } else {
            SetParked(r, true);
            parkedRecs.push_back(&r);
        }
    }
    // A body left parked from an earlier step is asleep, and Bullet refreshes no sleeper's box.
    dynamics->anyParked = !parkedRecs.empty();
}

void Impl::Unpark(Rec& r) {
    if (!r.parked) return;
    SetParked(r, false);
    // A parked box still holds every pair it overlaps (the broadphase found them when it was
    // last put), so Bullet's own update is enough: unchanged while the body is still inside
    // it, moved with its pairs found afresh otherwise.
    if (r.inWorld && r.co && r.co->getBroadphaseHandle()) dynamics->updateSingleAabb(r.co.get());
}

void Impl::UnparkNear(const Rec& trigger) {
    if (parkedRecs.empty() || !trigger.co) return;
    btVector3 tmin, tmax;
    BoxOf(*trigger.co, tmin, tmax);
    for (Rec* r : parkedRecs) {
        if (!r->parked || !r->co || !LayersCollide(trigger.layer, r->layer)) continue;
        btVector3 min, max;
        BoxOf(*r->co, min, max);
        if (Overlap(min, max, tmin, tmax)) Unpark(*r);
    }
}

void Impl::UnparkForQuery(uint32_t layerMask) {
    queriedLayers |= layerMask;
    size_t kept = 0;
    for (Rec* r : parkedRecs) {
        if (!r->parked) continue;
        if ((layerMask >> r->layer) & 1u) Unpark(*r);
        else parkedRecs[kept++] = r;
    }
    parkedRecs.resize(kept);
}

void Impl::SetOffset(Rec& r, const btTransform& offset) {
    r.offset = offset;
    r.offsetInverse = offset.inverse();
    r.offsetIdentity = offset.getOrigin().isZero() && offset.getRotation() == btQuaternion::getIdentity();
}

void Impl::RebuildOrder() {
    // Bodies by object, to find each record's anchor (in storage kept from the last rebuild).
    auto& bodies = orderBodies;
    bodies.clear();
    for (auto& r : recs)
        if (r->kind == Rec::Kind::Body) bodies.emplace_back(r->object, r.get());
    std::sort(bodies.begin(), bodies.end());
    auto bodyOn = [&](const SceneObject* o) -> Rec* {
        auto it = std::lower_bound(bodies.begin(), bodies.end(), std::make_pair(o, static_cast<Rec*>(nullptr)));
        return (it != bodies.end() && it->first == o) ? it->second : nullptr;
    };
    poseOrder.clear();
    triggerOrder.clear();
    for (auto& rp : recs) {
        Rec& r = *rp;
        r.depth = 0;
        for (SceneObject* o = r.object->parentObject(); o; o = o->parentObject()) ++r.depth;
        r.anchor = nullptr;
        r.anchorSame = false;
        if (r.kind != Rec::Kind::Body) {
            if (Rec* same = bodyOn(r.object)) r.anchor = same, r.anchorSame = true;
        }
        if (!r.anchor && r.object->parentObject()) r.anchor = bodyOn(r.object->parentObject());
        poseOrder.push_back(&r);
        if (r.kind == Rec::Kind::Trigger) triggerOrder.push_back(&r);
    }
    // Records of the same depth and kind keep their creation order (their serials rise with
    // it), so a plain sort gives the stable order without a stable sort's scratch buffer.
    auto order = [](const Rec* x, const Rec* y) {
        if (x->depth != y->depth) return x->depth < y->depth;
        const bool xBody = x->kind == Rec::Kind::Body, yBody = y->kind == Rec::Kind::Body;
        if (xBody != yBody) return xBody;
        return x->serial < y->serial;
    };
    std::sort(poseOrder.begin(), poseOrder.end(), order);
    orderDirty = false;
}

void Impl::RemoveRec(Rec* r) {
    DropJointsOf(*r);
    RemoveFromWorld(*r);
    for (Collider* c : r->parts)
        if (c && c->rec_ == r) c->rec_ = nullptr, c->part_ = -1;
    if (r->rb && r->kind == Rec::Kind::Body && r->rb->rec_ == r) r->rb->rec_ = nullptr;
    SetParked(*r, false);
    std::erase(parkedRecs, r);
    auto it = std::find_if(recs.begin(), recs.end(), [r](const auto& p) { return p.get() == r; });
    if (it != recs.end()) recs.erase(it);
    // The pose and write orders still name it: they are rebuilt before their next use.
    orderDirty = true;
    structureDirty = true;
}

void Impl::Rehome(Collider& c) {
    if (c.rec_) {
        Rec* old = c.rec_;
        if (old->kind == Rec::Kind::Body) {
            for (auto& p : old->parts)
                if (p == &c) p = nullptr;
            for (auto& p : old->liveParts)
                if (p == &c) p = nullptr;
            old->shapeDirty = true;
            c.rec_ = nullptr;
            c.part_ = -1;
        } else {
            RemoveRec(old);
        }
    }
    if (!c.isActiveAndEnabled()) return;
    Rigidbody* rb = nullptr;
    for (SceneObject* o = &c.object(); o && !rb; o = o->parentObject()) {
        Rigidbody* found = o->GetComponent<Rigidbody>();
        if (found && found->rec_) rb = found;
    }
    Rec* r;
    if (c.isTrigger) {
        r = NewRec(Rec::Kind::Trigger);
        r->rb = rb;
        r->parts = {&c};
        r->object = r->layerObject = &c.object();
    } else if (rb) {
        r = rb->rec_;
        r->parts.push_back(&c);
        r->shapeDirty = true;
    } else {
        r = NewRec(Rec::Kind::Static);
        r->parts = {&c};
        r->object = r->layerObject = &c.object();
    }
    c.rec_ = r;
    c.part_ = static_cast<int>(r->parts.size()) - 1;
    r->shapeDirty = true;
}

void Impl::SyncStructure() {
    if (!structureDirty && !orderDirty) return;
    structureDirty = false;
    // Colliders made dirty while these are rehomed wait for the next pass; both lists keep
    // their storage.
    std::vector<Ref<Collider>>& dirty = rehoming;
    dirty.swap(dirtyColliders);
    std::sort(dirty.begin(), dirty.end(), [](const Ref<Collider>& x, const Ref<Collider>& y) {
        uint64_t a = x ? x->serial() : 0, b = y ? y->serial() : 0;
        return a < b;
    });
    for (auto& c : dirty)
        if (c) Rehome(*c);
    dirty.clear();
    for (auto& r : recs)
        if (r->shapeDirty) BuildShape(*r);
    for (auto& j : joints)
        if (j->dirty) BuildJoint(*j);
    if (orderDirty) RebuildOrder();
}

}  // namespace physics_detail

using physics_detail::Impl;
using physics_detail::Rec;

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(*this)) {
    impl_->stepLength = world.time().fixedDeltaTime;
    world.AddSystem(this);
    // Components made before the physics join it now, in tree order.
    std::vector<Rigidbody*> bodies;
    world.FindAll(bodies);
    for (Rigidbody* b : bodies)
        if (b->isActiveAndEnabled()) Attach(*b);
    std::vector<Collider*> colliders;
    world.FindAll(colliders);
    for (Collider* c : colliders)
        if (c->isActiveAndEnabled()) Attach(*c);
    std::vector<CharacterJoint*> js;
    world.FindAll(js);
    for (CharacterJoint* j : js)
        if (j->isActiveAndEnabled()) Attach(*j);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the physics read as outside it from now on (their reference to
    // it reads as null); bodies keep their last velocities, as when they leave it.
    for (auto& r : impl_->recs) {
        for (Collider* c : r->parts)
            if (c) c->rec_ = nullptr, c->part_ = -1;
        if (r->kind != Rec::Kind::Body || !r->rb) continue;
        if (btRigidBody* b = r->body()) {
            r->rb->velocity_ = physics_detail::FromBt(b->getLinearVelocity());
            r->rb->angularVelocity_ = physics_detail::FromBt(b->getAngularVelocity());
        }
        r->rb->rec_ = nullptr;
    }
    for (auto& j : impl_->joints) j->joint->rec_ = nullptr;
}

Vec3 PhysicsWorld::gravity() const { return physics_detail::FromBt(impl_->dynamics->getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->dynamics->setGravity(physics_detail::ToBt(g));
    impl_->WakeAll();
    for (auto& r : impl_->recs)
        if (btRigidBody* b = r->body())
            if (!(b->getFlags() & BT_DISABLE_WORLD_GRAVITY)) b->setGravity(physics_detail::ToBt(g));
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return impl_->LayersCollide(a, b);
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto set = [&](int x, int y) {
        uint32_t bit = 1u << y;
        auto& m = impl_->layerMasks[static_cast<size_t>(x)];
        m = collide ? (m | bit) : (m & ~bit);
    };
    set(a, b);
    set(b, a);
    impl_->RefindPairs();
    impl_->WakeAll();
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
    return (layer < 0 || layer > 31) ? 0 : impl_->layerMasks[static_cast<size_t>(layer)];
}

int PhysicsWorld::recordCount() const { return static_cast<int>(impl_->recs.size()); }

void PhysicsWorld::PhysicsStep(float dt) {
    Impl& m = *impl_;
    if (dt != m.stepLength) {
        m.stepLength = dt;
        for (auto& r : m.recs) r->appliedDrag = -1;
    }
    m.SyncStructure();
    m.SyncPoses();
    m.SkipIdleJoints();
    m.ParkKinematic();
    m.dynamics->stepSimulation(dt, 0);
    // Bullet's boxes of moving bodies are from before the step; kinematic and static ones
    // did not move in it.
    if (m.simulatedBodies > 0) m.aabbsStale = true;
    m.WriteBack();
    m.PlaceTriggers();
    m.CollectAndDeliver();
}

void PhysicsWorld::ObjectDestroyed(SceneObject&) {
    // Components leave the physics in OnDisable and their destructors; nothing is left here.
}

void PhysicsWorld::ObjectChanged(SceneObject&) {
    // A layer may have changed: the next step reads them (see SyncPoses); active changes arrive
    // through the components' OnEnable and OnDisable.
    impl_->layersChanged = true;
}

void PhysicsWorld::Attach(Rigidbody& rb) {
    if (rb.rec_) return;
    rb.physics_ = this;
    Rec* r = impl_->NewRec(Rec::Kind::Body);
    r->rb = &rb;
    r->object = r->layerObject = &rb.object();
    rb.rec_ = r;
    // Colliders at and below it may now belong to it.
    std::vector<Collider*> cs;
    rb.object().GetComponentsInChildren(cs);
    for (Collider* c : cs) impl_->dirtyColliders.emplace_back(c);
    impl_->structureDirty = true;
}

void PhysicsWorld::Detach(Rigidbody& rb) {
    Rec* r = rb.rec_;
    if (!r) return;
    if (btRigidBody* b = r->body()) {
        rb.velocity_ = physics_detail::FromBt(b->getLinearVelocity());
        rb.angularVelocity_ = physics_detail::FromBt(b->getAngularVelocity());
    }
    for (Collider* c : r->parts)
        if (c) impl_->dirtyColliders.emplace_back(c);
    for (auto& other : impl_->recs)
        if (other->kind == Rec::Kind::Trigger && other->rb == &rb) {
            other->rb = nullptr;
            impl_->dirtyColliders.emplace_back(other->parts[0]);
        }
    impl_->RemoveRec(r);
    rb.rec_ = nullptr;
    impl_->structureDirty = true;
}

void PhysicsWorld::Attach(Collider& c) {
    c.physics_ = this;
    if (c.serial_ == 0) c.serial_ = impl_->nextSerial++;
    impl_->dirtyColliders.emplace_back(&c);
    impl_->structureDirty = true;
}

void PhysicsWorld::Detach(Collider& c) {
    Rec* r = c.rec_;
    if (r) {
        if (r->kind == Rec::Kind::Body) {
            for (auto& p : r->parts)
                if (p == &c) p = nullptr;
            for (auto& p : r->liveParts)
                if (p == &c) p = nullptr;
            if (r->layerObject == &c.object()) r->layerObject = r->object;
            if (r->co && !r->compound) r->co->setUserIndex2(-1);
            r->shapeDirty = true;
            impl_->structureDirty = true;
        } else {
            impl_->RemoveRec(r);
        }
    }
    c.rec_ = nullptr;
    c.part_ = -1;
}

void PhysicsWorld::Reshape(Collider& c) {
    impl_->dirtyColliders.emplace_back(&c);
    impl_->structureDirty = true;
}

void PhysicsWorld::Attach(CharacterJoint& j) {
    j.physics_ = this;
    if (!j.rec_) {
        auto jr = std::make_unique<physics_detail::JointRec>();
        jr->joint = &j;
        j.rec_ = jr.get();
        impl_->joints.push_back(std::move(jr));
    }
    j.rec_->dirty = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::Detach(CharacterJoint& j) {
    physics_detail::JointRec* jr = j.rec_;
    if (!jr) return;
    if (jr->constraint) impl_->dynamics->removeConstraint(jr->constraint.get());
    for (Rec* r : {jr->a, jr->b})
        if (r) {
            impl_->Wake(*r);
            std::erase(r->joints, &j);
        }
    std::erase_if(impl_->joints, [jr](const auto& p) { return p.get() == jr; });
    j.rec_ = nullptr;
}
