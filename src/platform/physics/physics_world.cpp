#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace physics_detail {

Pose Compose(const Pose& parent, const Transform& t) {
    Pose p;
    p.position = parent.position + parent.rotation * Vec3::Scale(parent.scale, t.localPosition());
    p.rotation = parent.rotation * t.localRotation();
    p.scale = Vec3::Scale(parent.scale, t.localScale());
    return p;
}

Pose WorldPose(const SceneObject& o) {
    const SceneObject* chain[32];
    int n = 0;
    const SceneObject* top = &o;
    for (; top->parentObject() && n < 32; top = top->parentObject()) chain[n++] = top;
    Pose p = top->parentObject() ? WorldPose(*top->parentObject()) : Pose{};
    if (!top->parentObject()) {
        p.position = top->transform.localPosition();
        p.rotation = top->transform.localRotation();
        p.scale = top->transform.localScale();
    } else {
        p = Compose(p, top->transform);
    }
    for (int i = n - 1; i >= 0; --i) p = Compose(p, chain[i]->transform);
    return p;
}

namespace {
Rec* RecOf(const btCollisionObject* o) { return o ? static_cast<Rec*>(o->getUserPointer()) : nullptr; }

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, Vec3 scale) {
    scale = Abs(scale);
    switch (c.shape()) {
        case Collider::Shape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            Vec3 h = Abs(Vec3::Scale(b.size, scale)) * 0.5f;
            return std::make_unique<btBoxShape>(ToBt(h));
        }
        case Collider::Shape::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            float k = std::max(scale.x, std::max(scale.y, scale.z));
            return std::make_unique<btSphereShape>(std::max(1e-4f, std::fabs(s.radius) * k));
        }
        case Collider::Shape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            int axis = std::clamp(cap.direction, 0, 2);
            float along = scale[axis];
            float across = axis == 0 ? std::max(scale.y, scale.z)
                                     : (axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y));
            float r = std::max(1e-4f, std::fabs(cap.radius) * across);
            float cyl = std::max(0.0f, std::fabs(cap.height) * along - 2 * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
    }
    return std::make_unique<btEmptyShape>();
}

// Bullet damps by (1 - d)^dt; drag here shrinks the velocity by 1 / (1 + drag × dt) per step.
float DampingFor(float drag, float dt) {
    if (drag <= 0) return 0;
    float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

btVector3 AxisFactor(int constraints, int firstBit) {
    return {(constraints & firstBit) ? 0.0f : 1.0f, (constraints & (firstBit << 1)) ? 0.0f : 1.0f,
            (constraints & (firstBit << 2)) ? 0.0f : 1.0f};
}
}  // namespace

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
    return impl_.ObjectsCollide(*a, *b);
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
    solver = std::make_unique<Solver>();
    dynamics =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    dynamics->setGravity(btVector3(0, -9.81f, 0));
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
    if (btRigidBody* b = r.body()) dynamics->removeRigidBody(b);
    else dynamics->removeCollisionObject(r.co.get());
    r.inWorld = false;
}

void Impl::AddToWorld(Rec& r) {
    if (r.inWorld || !r.co) return;
    if (btRigidBody* b = r.body()) {
        // Kinematic bodies pair only with simulated ones, as static colliders do.
        if (r.rb->isKinematic) dynamics->addRigidBody(b, kGroupStatic, kGroupMoving);
        else dynamics->addRigidBody(b, kGroupMoving, kGroupMoving | kGroupStatic);
    } else if (r.kind == Rec::Kind::Trigger) {
        dynamics->addCollisionObject(r.co.get(), kGroupTrigger, 0);
    } else {
        dynamics->addCollisionObject(r.co.get(), kGroupStatic, kGroupMoving);
    }
    r.co->forceActivationState(DISABLE_DEACTIVATION);
    r.inWorld = true;
}

void Impl::DropJointsOf(Rec& r) {
    for (CharacterJoint* j : r.joints) {
        JointRec* jr = j->rec_;
        if (!jr) continue;
        if (jr->constraint) dynamics->removeConstraint(jr->constraint.get());
        jr->constraint.reset();
        for (Rec* other : {jr->a, jr->b})
            if (other && other != &r) std::erase(other->joints, j);
        jr->a = jr->b = nullptr;
        jr->dirty = true;
        structureDirty = true;
    }
    r.joints.clear();
}

void Impl::SetOffset(Rec& r, const btTransform& offset) {
    r.offset = offset;
    r.offsetInverse = offset.inverse();
    r.offsetIdentity = offset.getOrigin().isZero() && offset.getRotation() == btQuaternion::getIdentity();
}

void Impl::RebuildOrder() {
    // Bodies by object, to find each record's anchor.
    std::vector<std::pair<const SceneObject*, Rec*>> bodies;
    for (auto& r : recs)
        if (r->kind == Rec::Kind::Body) bodies.emplace_back(r->object, r.get());
    std::sort(bodies.begin(), bodies.end());
    auto bodyOn = [&](const SceneObject* o) -> Rec* {
        auto it = std::lower_bound(bodies.begin(), bodies.end(), std::make_pair(o, static_cast<Rec*>(nullptr)));
        return (it != bodies.end() && it->first == o) ? it->second : nullptr;
    };
    poseOrder.clear();
    writeOrder.clear();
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
        if (r.kind == Rec::Kind::Body) writeOrder.push_back(&r);
    }
    auto order = [](const Rec* x, const Rec* y) {
        if (x->depth != y->depth) return x->depth < y->depth;
        return (x->kind == Rec::Kind::Body) > (y->kind == Rec::Kind::Body);
    };
    std::stable_sort(poseOrder.begin(), poseOrder.end(), order);
    std::stable_sort(writeOrder.begin(), writeOrder.end(), order);
    orderDirty = false;
}

void Impl::RemoveRec(Rec* r) {
    DropJointsOf(*r);
    RemoveFromWorld(*r);
    for (Collider* c : r->parts)
        if (c && c->rec_ == r) c->rec_ = nullptr, c->part_ = -1;
    if (r->rb && r->kind == Rec::Kind::Body && r->rb->rec_ == r) r->rb->rec_ = nullptr;
    auto it = std::find_if(recs.begin(), recs.end(), [r](const auto& p) { return p.get() == r; });
    if (it != recs.end()) recs.erase(it);
    // The pose and write orders still name it: they are rebuilt before their next use.
    orderDirty = true;
    structureDirty = true;
}

Pose Impl::ObjectPoseOf(const Rec& r) const {
    // The object's pose as the physics holds it.
    btTransform t = r.offsetIdentity ? r.co->getWorldTransform() : r.co->getWorldTransform() * r.offsetInverse;
    Pose p;
    p.position = FromBt(t.getOrigin());
    p.rotation = FromBt(t.getRotation());
    p.scale = r.last.scale;
    return p;
}

void Impl::PlaceAt(Rec& r, const Pose& pose) {
    btTransform t = RecTransform(r, pose);
    r.co->setWorldTransform(t);
    r.co->setInterpolationWorldTransform(t);
    r.last = pose;
    r.KeepLocal();
    r.posed = true;
}

btTransform Impl::RecTransform(const Rec& r, const Pose& p) const {
    return btTransform(ToBt(p.rotation), ToBt(p.position)) * r.offset;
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

void Impl::BuildShape(Rec& r) {
    r.shapeDirty = false;
    Pose pose = WorldPose(*r.object);
    if (r.kind == Rec::Kind::Body) {
        std::erase(r.parts, nullptr);
        r.liveParts = r.parts;
        for (size_t i = 0; i < r.parts.size(); ++i) r.parts[i]->part_ = static_cast<int>(i);
        r.childShapes.clear();
        std::unique_ptr<btCollisionShape> shape;
        btTransform offset = btTransform::getIdentity();
        btTransform bodyInv = btTransform(ToBt(pose.rotation), ToBt(pose.position)).inverse();
        auto localFrame = [&](const Collider& c) {
            Pose cp = WorldPose(c.object());
            Vec3 centre = cp.position + cp.rotation * Vec3::Scale(cp.scale, c.shapeCenter());
            return bodyInv * btTransform(ToBt(cp.rotation), ToBt(centre));
        };
        if (r.parts.size() == 1) {
            Collider& c = *r.parts[0];
            shape = MakeShape(c, WorldPose(c.object()).scale);
            offset = localFrame(c);
        } else if (r.parts.empty()) {
            shape = std::make_unique<btEmptyShape>();
        } else {
            auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.parts.size()));
            for (Collider* c : r.parts) {
                auto child = MakeShape(*c, WorldPose(c->object()).scale);
                compound->addChildShape(localFrame(*c), child.get());
                r.childShapes.push_back(std::move(child));
            }
            shape = std::move(compound);
        }
        r.compound = r.parts.size() > 1;
        r.layerObject = r.parts.empty() ? r.object : &r.parts[0]->object();
        SetLayer(r, r.layerObject->layer());
        SetSoleSerial(r);
        bool first = !r.co;
        Vec3 keepV = first ? r.rb->velocity_ : FromBt(r.body()->getLinearVelocity());
        Vec3 keepW = first ? r.rb->angularVelocity_ : FromBt(r.body()->getAngularVelocity());
        RemoveFromWorld(r);
        if (first) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape.get());
            auto body = std::make_unique<btRigidBody>(info);
            body->setUserPointer(&r);
            r.co = std::move(body);
        } else {
            r.co->setCollisionShape(shape.get());
        }
        r.shape = std::move(shape);
        SetOffset(r, offset);
        if (!r.parts.empty()) {
            r.co->setFriction(r.parts[0]->friction);
            r.co->setRestitution(r.parts[0]->bounciness);
        }
        PlaceAt(r, pose);
        r.appliedMass = -1;                       // mass and inertia depend on the shape
        r.appliedKinematic = !r.rb->isKinematic;  // forces a full field sync
        SyncBodyFields(r);
        r.body()->setLinearVelocity(ToBt(keepV));
        r.body()->setAngularVelocity(ToBt(keepW));
        if (first) {
            r.body()->applyCentralForce(ToBt(r.rb->force_));
            r.body()->applyTorque(ToBt(r.rb->torque_));
            r.rb->force_ = r.rb->torque_ = Vec3{};
        }
        SetLayer(r, r.layer);
        SetSoleSerial(r);
        AddToWorld(r);
        orderDirty = true;
        return;
    }
    Collider& c = *r.parts[0];
    r.liveParts = r.parts;
    r.compound = false;
    RemoveFromWorld(r);
    r.shape = MakeShape(c, pose.scale);
    SetOffset(r, btTransform(btQuaternion::getIdentity(), ToBt(Vec3::Scale(pose.scale, c.shapeCenter()))));
    SetLayer(r, r.layerObject->layer());
    SetSoleSerial(r);
    if (!r.co) {
        r.co = std::make_unique<btCollisionObject>();
        r.co->setUserPointer(&r);
    }
    r.co->setCollisionShape(r.shape.get());
    r.co->setFriction(c.friction);
    r.co->setRestitution(c.bounciness);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.kind == Rec::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.co->setCollisionFlags(flags);
    PlaceAt(r, pose);
    SetLayer(r, r.layer);
    SetSoleSerial(r);
    AddToWorld(r);
}

void Impl::SyncBodyFields(Rec& r) {
    Rigidbody& rb = *r.rb;
    btRigidBody* b = r.body();
    if (!b) return;
    float mass = std::max(1e-7f, rb.mass);
    bool kinematicChanged = rb.isKinematic != r.appliedKinematic;
    if (kinematicChanged || mass != r.appliedMass) {
        // Bullet keeps dynamic bodies in a list of its own: a change of kind re-adds the body.
        bool wasIn = r.inWorld;
        if (kinematicChanged) RemoveFromWorld(r);
        if (rb.isKinematic) {
            b->setMassProps(0, btVector3(0, 0, 0));
            b->setCollisionFlags((b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT));
        } else {
            btVector3 inertia(0, 0, 0);
            if (r.parts.empty()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
            else r.shape->calculateLocalInertia(mass, inertia);
            b->setCollisionFlags(b->getCollisionFlags() &
                                 ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
            b->setMassProps(mass, inertia);
            b->updateInertiaTensor();
            if (kinematicChanged && r.appliedMass >= 0) {
                // A body let go by its mover starts at rest.
                b->setLinearVelocity(btVector3(0, 0, 0));
                b->setAngularVelocity(btVector3(0, 0, 0));
            }
        }
        r.appliedKinematic = rb.isKinematic;
        r.appliedMass = mass;
        r.appliedGravity = !rb.useGravity;  // re-apply below
        if (kinematicChanged && wasIn) AddToWorld(r);
    }
    if (rb.useGravity != r.appliedGravity) {
        int flags = b->getFlags();
        if (rb.useGravity) {
            b->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(dynamics->getGravity());
        } else {
            b->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(btVector3(0, 0, 0));
        }
        r.appliedGravity = rb.useGravity;
    }
    if (rb.drag != r.appliedDrag || rb.angularDrag != r.appliedAngularDrag) {
        b->setDamping(DampingFor(rb.drag, stepLength), DampingFor(rb.angularDrag, stepLength));
        r.appliedDrag = rb.drag;
        r.appliedAngularDrag = rb.angularDrag;
    }
    r.maxDepenetration = std::max(0.0f, rb.maxDepenetrationVelocity);
    if (rb.constraints != r.appliedConstraints) {
        b->setLinearFactor(AxisFactor(rb.constraints, kFreezePositionX));
        b->setAngularFactor(AxisFactor(rb.constraints, kFreezeRotationX));
        r.appliedConstraints = rb.constraints;
    }
}

void Impl::BuildJoint(JointRec& jr) {
    jr.dirty = false;
    CharacterJoint& j = *jr.joint;
    if (jr.constraint) {
        dynamics->removeConstraint(jr.constraint.get());
        jr.constraint.reset();
        for (Rec* r : {jr.a, jr.b})
            if (r) std::erase(r->joints, &j);
        jr.a = jr.b = nullptr;
    }
    if (!j.isActiveAndEnabled()) return;
    Rigidbody* own = j.object().GetComponent<Rigidbody>();
    Rigidbody* other = j.connectedBody.get();
    if (!own || !own->rec_ || !own->rec_->co) {
        Log::Warningf("CharacterJoint on \"{}\": the object has no Rigidbody, the joint does nothing", j.name());
        return;
    }
    if (other && (!other->rec_ || !other->rec_->co)) return;  // joins when the other body exists
    Rec* a = own->rec_;
    Rec* b = other ? other->rec_ : nullptr;
    Pose pose = WorldPose(j.object());
    Vec3 twist = (pose.rotation * j.axis).Normalized();
    Vec3 swing = pose.rotation * j.swingAxis;
    swing = (swing - twist * Vec3::Dot(swing, twist)).Normalized();
    if (twist.SqrLength() < 0.5f) twist = pose.rotation * Vec3::Right();
    if (swing.SqrLength() < 0.5f)
        swing = Vec3::Cross(twist, std::fabs(twist.y) < 0.9f ? Vec3::Up() : Vec3::Right()).Normalized();
    Vec3 third = Vec3::Cross(twist, swing);
    btMatrix3x3 basis(twist.x, swing.x, third.x, twist.y, swing.y, third.y, twist.z, swing.z, third.z);
    Vec3 pivot = pose.position + pose.rotation * Vec3::Scale(pose.scale, j.anchor);
    btTransform world(basis, ToBt(pivot));
    float low = std::min(j.lowTwistLimit, j.highTwistLimit), high = std::max(j.lowTwistLimit, j.highTwistLimit);
    float mid = 0.5f * (low + high) * SIMD_RADS_PER_DEG;
    btTransform frameA = a->co->getWorldTransform().inverse() * world;
    // Bullet's twist range is symmetric: centre it by turning A's frame about the twist axis.
    btTransform turn(btQuaternion(btVector3(1, 0, 0), mid));
    btTransform frameAc = frameA * turn;
    std::unique_ptr<btConeTwistConstraint> c;
    if (b) {
        btTransform frameB = b->co->getWorldTransform().inverse() * world;
        c = std::make_unique<btConeTwistConstraint>(*a->body(), *b->body(), frameAc, frameB);
    } else {
        c = std::make_unique<btConeTwistConstraint>(*a->body(), frameAc);
    }
    auto rad = [](float deg) { return std::max(1.0f, std::fabs(deg)) * SIMD_RADS_PER_DEG; };
    float span = std::max(0.5f * (high - low), 1.0f) * SIMD_RADS_PER_DEG;
    c->setLimit(rad(j.swing2Limit), rad(j.swing1Limit), span);
    dynamics->addConstraint(c.get(), !j.enableCollision);
    jr.constraint = std::move(c);
    jr.a = a;
    jr.b = b;
    a->joints.push_back(&j);
    if (b && b != a) b->joints.push_back(&j);
}

void Impl::SyncStructure() {
    if (!structureDirty && !orderDirty) return;
    structureDirty = false;
    std::vector<Ref<Collider>> dirty;
    dirty.swap(dirtyColliders);
    std::sort(dirty.begin(), dirty.end(), [](const Ref<Collider>& x, const Ref<Collider>& y) {
        uint64_t a = x ? x->serial() : 0, b = y ? y->serial() : 0;
        return a < b;
    });
    for (auto& c : dirty)
        if (c) Rehome(*c);
    for (auto& r : recs)
        if (r->shapeDirty) BuildShape(*r);
    for (auto& j : joints)
        if (j->dirty) BuildJoint(*j);
    if (orderDirty) RebuildOrder();
}

void Impl::SyncPoses() {
    solver->anyLimit = false;
    simulatedBodies = 0;
    for (Rec* rp : poseOrder) {
        Rec& r = *rp;
        if (!r.co) continue;
        // A record under a body moved only if that body moved or its own local values changed.
        Pose p;
        bool moved;
        if (!r.anchor) {
            p = WorldPose(*r.object);
            moved = !(p == r.last);
        } else if (r.anchorSame) {
            moved = r.anchor->moved;
            p = moved ? r.anchor->current : r.last;
        } else {
            moved = r.anchor->moved || r.followParent || r.LocalChanged();
            r.followParent = false;
            p = moved ? Compose(r.anchor->current, r.object->transform) : r.last;
        }
        r.current = p;
        r.moved = moved;
        if (r.layerObject && r.layerObject->layer() != r.layer) {
            // Cached pairs of the old layer go; the broadphase looks at them afresh.
            SetLayer(r, r.layerObject->layer());
            if (btBroadphaseProxy* proxy = r.co->getBroadphaseHandle())
                broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
        }
        btRigidBody* b = r.body();
        if (b) {
            SyncBodyFields(r);
            if (r.maxDepenetration < 1e30f) solver->anyLimit = true;
        }
        if (r.kind == Rec::Kind::Trigger) continue;  // placed after the step
        if (moved && !(p == r.last)) {
            if (!(p.scale == r.last.scale)) {
                BuildShape(r);  // reads the new pose too
            } else {
                btTransform t = RecTransform(r, p);
                r.co->setWorldTransform(t);
                // A kinematic body sweeps from where it was (and so pushes); anything else is placed.
                if (!(b && r.rb->isKinematic)) r.co->setInterpolationWorldTransform(t);
                r.last = p;
                r.KeepLocal();
            }
        }
        if (b && (r.hasMove || r.hasTurn)) {
            Pose target = ObjectPoseOf(r);
            if (r.hasMove) target.position = r.movePosition;
            if (r.hasTurn) target.rotation = r.moveRotation.Normalized();
            btTransform t = RecTransform(r, target);
            b->setWorldTransform(t);
            if (!r.rb->isKinematic) b->setInterpolationWorldTransform(t);
        }
        if (b && r.appliedConstraints != 0 && !r.rb->isKinematic) {
            // Frozen axes hold whatever velocity code gave the body.
            b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
            b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
        }
        if (b && !r.rb->isKinematic) ++simulatedBodies;
        if (b) r.preVelocity = r.rb->isKinematic ? Vec3{} : FromBt(b->getLinearVelocity());
    }
}

void Impl::WriteBack() {
    for (Rec* r : writeOrder) {
        btRigidBody* b = r->body();
        if (!b) continue;
        bool moved = r->hasMove || r->hasTurn;
        r->hasMove = r->hasTurn = false;
        r->written = false;
        if (r->rb->isKinematic) {
            r->preVelocity = FromBt(b->getLinearVelocity());
            if (!moved) {
                if (r->anchor && r->anchor->written) r->followParent = true;
                continue;
            }
        }
        r->written = true;
        Pose p = ObjectPoseOf(*r);
        SceneObject* parent = r->object->parentObject();
        // The parent's pose: its body's, written just before, or read from the tree.
        Pose pp = r->anchor ? r->anchor->last : (parent ? WorldPose(*parent) : Pose{});
        Transform& t = r->object->transform;
        if (parent) {
            Quat inv = pp.rotation.Inverse();
            Vec3 lp = inv * (p.position - pp.position);
            Vec3 s = pp.scale;
            lp = {s.x != 0 ? lp.x / s.x : 0, s.y != 0 ? lp.y / s.y : 0, s.z != 0 ? lp.z / s.z : 0};
            t.SetLocalPosition(lp);
            t.SetLocalRotation(inv * p.rotation);
            r->last = Compose(pp, t);
        } else {
            t.SetLocalPosition(p.position);
            t.SetLocalRotation(p.rotation);
            r->last = WorldPose(*r->object);
        }
        r->current = r->last;
        r->KeepLocal();
    }
}

void Impl::PlaceTriggers() {
    for (auto& rp : recs) {
        Rec& r = *rp;
        if (r.kind != Rec::Kind::Trigger || !r.co) continue;
        Pose p = WorldPose(*r.object);
        if (p == r.last) continue;
        if (!(p.scale == r.last.scale)) {
            BuildShape(r);
        } else {
            r.co->setWorldTransform(RecTransform(r, p));
            r.last = p;
            r.KeepLocal();
        }
        aabbsStale = true;
    }
}

void Impl::RefreshAabbs() {
    if (!aabbsStale) return;
    dynamics->updateAabbs();
    aabbsStale = false;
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

PhysicsWorld* PhysicsWorld::Of(const World& world) { return world.FindSystem<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Current() {
    World* w = World::CurrentOrNull();
    return w ? Of(*w) : nullptr;
}

Vec3 PhysicsWorld::gravity() const { return physics_detail::FromBt(impl_->dynamics->getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->dynamics->setGravity(physics_detail::ToBt(g));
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
    // Layers are read at the start of every step (see SyncPoses); active changes arrive
    // through the components' OnEnable and OnDisable.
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
        if (r) std::erase(r->joints, &j);
    std::erase_if(impl_->joints, [jr](const auto& p) { return p.get() == jr; });
    j.rec_ = nullptr;
}
