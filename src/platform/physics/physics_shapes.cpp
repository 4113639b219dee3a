// Shapes: the Bullet shape of each record built from its colliders (one shape, or a compound
// of a body's colliders), and the designer fields of bodies that depend on it (mass and
// inertia, kinematic or simulated, gravity, drag, frozen axes).

#include <algorithm>
#include <cmath>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace physics_detail {
namespace {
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

void SetSurface(btCollisionObject& co, const Collider& c) {
    co.setFriction(c.friction);
    co.setRestitution(c.bounciness);
    co.setRollingFriction(c.rollingFriction);
    co.setSpinningFriction(c.rollingFriction);
}

btVector3 AxisFactor(int constraints, int firstBit) {
    return {(constraints & firstBit) ? 0.0f : 1.0f, (constraints & (firstBit << 1)) ? 0.0f : 1.0f,
            (constraints & (firstBit << 2)) ? 0.0f : 1.0f};
}
}  // namespace

void Impl::BuildShape(Rec& r) {
    r.shapeDirty = false;
    Pose pose = WorldPose(*r.object);
    if (r.kind == Rec::Kind::Body) BuildBodyShape(r, pose);
    else BuildColliderShape(r, pose);
}

std::unique_ptr<btCollisionShape> Impl::MakeBodyShape(Rec& r, const Pose& pose, btTransform& offset) {
    offset = btTransform::getIdentity();
    if (r.parts.empty()) return std::make_unique<btEmptyShape>();
    btTransform bodyInv = btTransform(ToBt(pose.rotation), ToBt(pose.position)).inverse();
    // A collider's frame in the body's: its object's pose with the shape's centre.
    auto localFrame = [&](const Collider& c) {
        Pose cp = WorldPose(c.object());
        Vec3 centre = cp.position + cp.rotation * Vec3::Scale(cp.scale, c.shapeCenter());
        return bodyInv * btTransform(ToBt(cp.rotation), ToBt(centre));
    };
    if (r.parts.size() == 1) {
        Collider& c = *r.parts[0];
        offset = localFrame(c);
        return MakeShape(c, WorldPose(c.object()).scale);
    }
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.parts.size()));
    for (Collider* c : r.parts) {
        auto child = MakeShape(*c, WorldPose(c->object()).scale);
        compound->addChildShape(localFrame(*c), child.get());
        r.childShapes.push_back(std::move(child));
    }
    return compound;
}

void Impl::InstallBodyShape(Rec& r, std::unique_ptr<btCollisionShape> shape) {
    if (!r.co) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(&r);
        r.co = std::move(body);
    } else {
        r.co->setCollisionShape(shape.get());
    }
    r.shape = std::move(shape);
}

void Impl::BuildBodyShape(Rec& r, const Pose& pose) {
    // Removed colliders leave their slots; the live ones are numbered by compound child index.
    std::erase(r.parts, nullptr);
    r.liveParts = r.parts;
    for (size_t i = 0; i < r.parts.size(); ++i) r.parts[i]->part_ = static_cast<int>(i);
    r.childShapes.clear();
    btTransform offset;
    std::unique_ptr<btCollisionShape> shape = MakeBodyShape(r, pose, offset);
    r.compound = r.parts.size() > 1;
    r.layerObject = r.parts.empty() ? r.object : &r.parts[0]->object();
    SetLayer(r, r.layerObject->layer());
    SetSoleSerial(r);

    // A new shape keeps the body's motion; a new body takes what code gave its Rigidbody; a
    // body being let go by its mover this step (still kinematic in Bullet) starts as it would
    // have without the new shape: at rest, or with what code gave it since (a knock's push).
    bool first = !r.co;
    const bool lettingGo = !first && r.rb->BeingLetGo();
    Vec3 keepV = first       ? r.rb->velocity_
                 : lettingGo ? (r.hasReleaseVelocity ? r.releaseVelocity : Vec3{})
                             : FromBt(r.body()->getLinearVelocity());
    Vec3 keepW = first ? r.rb->angularVelocity_ : lettingGo ? Vec3{} : FromBt(r.body()->getAngularVelocity());
    RemoveFromWorld(r);
    InstallBodyShape(r, std::move(shape));
    SetOffset(r, offset);
    if (!r.parts.empty()) {
        SetSurface(*r.co, *r.parts[0]);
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
}

void Impl::BuildColliderShape(Rec& r, const Pose& pose) {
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
    SetSurface(*r.co, c);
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
    if (rb.isKinematic) r.hasReleaseVelocity = false;  // taken back before it was let go
    bool kinematicChanged = rb.isKinematic != r.appliedKinematic;
    float sleepThreshold = std::max(0.0f, rb.sleepThreshold);
    if (sleepThreshold != r.appliedSleepThreshold) {
        r.appliedSleepThreshold = sleepThreshold;
        ResetActivation(r);
    }
    if (kinematicChanged || mass != r.appliedMass) {
        Wake(r);
        idleJointsStale = true;  // the body may have become or stopped being kinematic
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
            SetSleepSpeeds(r);
            if (kinematicChanged && r.appliedMass >= 0) {
                // A body let go by its mover starts at rest, or with what code gave it since
                // (a throw's impulse).
                b->setLinearVelocity(r.hasReleaseVelocity ? ToBt(r.releaseVelocity) : btVector3(0, 0, 0));
                b->setAngularVelocity(btVector3(0, 0, 0));
            }
        }
        r.appliedKinematic = rb.isKinematic;
        r.hasReleaseVelocity = false;
        r.releaseVelocity = {};
        r.appliedMass = mass;
        r.appliedGravity = !rb.useGravity;  // re-apply below
        if (kinematicChanged && wasIn) AddToWorld(r);
    }
    if (rb.useGravity != r.appliedGravity) {
        Wake(r);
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
        Wake(r);
        b->setLinearFactor(AxisFactor(rb.constraints, kFreezePositionX));
        b->setAngularFactor(AxisFactor(rb.constraints, kFreezeRotationX));
        r.appliedConstraints = rb.constraints;
    }
}

}  // namespace physics_detail
