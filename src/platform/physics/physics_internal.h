#pragma once
// Inside the physics: the Bullet objects behind the components. Only the physics' own .cpp
// files include this header.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "anim/base/quat.h"
#include "anim/base/vec.h"
#include "platform/core/object.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_types.h"

class CharacterJoint;
class Collider;
class PhysicsWorld;
class Rigidbody;
class SceneObject;
class World;

namespace physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// World pose of an object, worked out in one walk up its parents.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    bool operator==(const Pose&) const = default;
};
/// Composed from the root down, so that a child's pose is exactly Compose(parent's pose, its
/// local values): the physics compares poses it wrote with poses it reads.
Pose WorldPose(const SceneObject& o);
Pose Compose(const Pose& parent, const Transform& local);

// Broadphase groups: triggers take part in no pair (they are tested on their own after the
// step); static colliders do not pair with each other.
inline constexpr int kGroupMoving = 1;
inline constexpr int kGroupStatic = 2;
inline constexpr int kGroupTrigger = 64;

/// One Bullet collision object: a rigid body with its colliders, one static collider, or one
/// trigger collider.
///
/// What every step reads of every record comes first, in as few cache lines as it fits in (a
/// crowd's records lie all over the heap, and the passes over them wait mostly on memory); what
/// only changes with the structure, or is read when code acts on a body, comes after it.
struct alignas(64) Rec {
    enum class Kind { Body, Static, Trigger };
    Kind kind = Kind::Static;
    /// The layer of `layerObject` as of the last step.
    int layer = 0;
    /// Body: its rigid body; trigger: the body it moves with (may be null); static: null.
    Rigidbody* rb = nullptr;
    /// Object whose pose drives this record.
    SceneObject* object = nullptr;
    /// Object whose layer the record collides with.
    SceneObject* layerObject = nullptr;
    /// The body record on the same object or on the parent object, posed before this one.
    Rec* anchor = nullptr;
    std::unique_ptr<btCollisionObject> co;  // a btRigidBody for bodies
    bool anchorSame = false;
    /// Whether code moved `object` since the last step (its pose then is in `current`).
    bool moved = false;
    /// Written by the physics in the last write-back; `followParent`: a kinematic body whose
    /// parent body was, so it must be carried along at the next step.
    bool written = false, followParent = false;
    bool offsetIdentity = true;
    bool inWorld = false;
    /// Kinematic bodies: its box in the broadphase is left where it was while nothing it could
    /// meet is near (see ParkKinematic).
    bool parked = false;
    /// Whether the built shape is a compound (child indices name parts).
    bool compound = false;
    // Bodies only: the designer fields as last given to Bullet.
    bool appliedKinematic = false;
    bool appliedGravity = true;
    /// Awake when the last step began: a body asleep before and after a step is not written back.
    bool awakeBefore = false;
    bool hasMove = false, hasTurn = false;
    bool hasReleaseVelocity = false;
    /// In the write-back's list for this step.
    bool listed = false;
    float appliedMass = -1, appliedDrag = -1, appliedAngularDrag = -1;
    int appliedConstraints = -1;
    float appliedSleepThreshold = -1;
    /// Kinematic bodies: seconds since code last moved it (it sleeps once still for long enough).
    float stillTime = 0;
    /// Fastest speed at which contacts push this body out of an overlap, m/s.
    float maxDepenetration = 1e32f;
    /// Pose of `object` read at the start of this step.
    Pose current;
    /// Pose of `object` when the physics last read or wrote it.
    Pose last;
    /// Local values of `object` when `last` was taken (a cheap test for "moved by code").
    Vec3 lastLocalPosition, lastLocalScale;
    Quat lastLocalRotation;
    /// The record's frame in its object's frame (collider centre or centre of mass), unscaled.
    btTransform offset = btTransform::getIdentity();
    /// Simulated bodies: the velocity before the step (see VelocityInStep).
    Vec3 preVelocity;
    /// Colliders in the built shape, by compound child index.
    std::vector<Collider*> liveParts;
    btTransform offsetInverse = btTransform::getIdentity();

    uint64_t serial = 0;
    /// Body: solid colliders by compound child index (null where removed); others: one.
    std::vector<Collider*> parts;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    bool posed = false;
    bool shapeDirty = true;
    /// Triggers: placed since their overlaps were last tested (sleepers inside must be tested again).
    bool retest = true;
    int depth = 0;
    Vec3 movePosition;
    Quat moveRotation;
    /// Velocity code gave a body that is let go (isKinematic just cleared) before the physics
    /// has made it dynamic: it starts with this one instead of at rest.
    Vec3 releaseVelocity;
    std::vector<CharacterJoint*> joints;  // joints that hold this body (own or connected)

    void KeepLocal() {
        const Transform& t = object->transform;
        lastLocalPosition = t.localPosition();
        lastLocalRotation = t.localRotation();
        lastLocalScale = t.localScale();
    }
    bool LocalChanged() const {
        const Transform& t = object->transform;
        return !(t.localPosition() == lastLocalPosition) || !(t.localRotation() == lastLocalRotation) ||
               !(t.localScale() == lastLocalScale);
    }
    btRigidBody* body() const { return kind == Kind::Body ? static_cast<btRigidBody*>(co.get()) : nullptr; }
    /// The velocity a contact in the last step met this record with: a simulated body's from
    /// before the step; a kinematic body's, the one Bullet gave it for the step (nothing changes
    /// it until the next one).
    Vec3 VelocityInStep() const {
        const btRigidBody* b = body();
        if (b && appliedKinematic) return FromBt(b->getLinearVelocity());
        return preVelocity;
    }
    /// The collider of a compound child index (or of a single-shape record).
    Collider* PartAt(int index) const {
        if (!compound) return liveParts.empty() ? nullptr : liveParts[0];
        if (index < 0 || static_cast<size_t>(index) >= liveParts.size()) return nullptr;
        return liveParts[static_cast<size_t>(index)];
    }
};

/// The records, objects and bodies of a crowd lie all over the heap, and a step reads each
/// once: passes over them fetch a few records ahead, so that memory works on several at a time.
/// (Always inlined: the compiler takes a function that only prefetches for one without effect,
/// and drops its calls.)
[[gnu::always_inline]] inline void PrefetchLines(const void* at, int lines) {
    const char* p = static_cast<const char*>(at);
    for (int i = 0; i < lines; ++i) __builtin_prefetch(p + 64 * i);
}
/// The part of a record every step reads.
[[gnu::always_inline]] inline void PrefetchRecord(const Rec& r) {
    const char* p = reinterpret_cast<const char*>(&r);
    const char* end = reinterpret_cast<const char*>(&r.serial);
    for (; p < end; p += 64) __builtin_prefetch(p);
}

struct JointRec {
    CharacterJoint* joint = nullptr;
    Rec* a = nullptr;
    Rec* b = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;
    bool dirty = true;
};

struct Impl;

/// Layer filters on top of Bullet's own checks (joined bodies, sleeping), read live each step.
class Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, const Impl& impl) : btCollisionDispatcher(config), impl_(impl) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    const Impl& impl_;
};

/// Keeps out of the broadphase's pairs what can never collide: two bodies whose layers do not
/// meet (a walking root and the bones it passes through), besides Bullet's own groups. Such a
/// pair would be tested every step for nothing and would join the two bodies' islands, so that
/// a ragdoll lying beside a walking character could never fall asleep. A record that changes
/// layer has its pairs found afresh (FollowLayer).
class LayerPairFilter final : public btOverlapFilterCallback {
public:
    explicit LayerPairFilter(const Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    const Impl& impl_;
};

/// Bullet's world, refreshing the boxes of active objects before each step except those of
/// parked kinematic bodies (Impl::ParkKinematic).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    /// Whether some body was parked for the coming step: if none was, no record need be read.
    bool anyParked = false;
};

/// The sequential impulse solver, with each body's fastest depenetration speed applied to
/// the position part of its contacts.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    /// Set when some body has a finite limit (the pass costs nothing otherwise).
    bool anyLimit = false;
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;
};

struct Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<LayerPairFilter> pairFilter;
    std::unique_ptr<Solver> solver;
    std::unique_ptr<DynamicsWorld> dynamics;
    std::array<uint32_t, 32> layerMasks;
    float stepLength = 0.02f;

    std::vector<std::unique_ptr<Rec>> recs;  // in creation order
    std::vector<std::unique_ptr<JointRec>> joints;
    std::vector<Ref<Collider>> dirtyColliders;
    bool structureDirty = false;
    bool orderDirty = false;
    bool aabbsStale = false;
    int simulatedBodies = 0;  // in the last step
    uint64_t nextSerial = 1;
    /// Bodies the write-back looks at after this step, parents before children: every simulated
    /// one, and the kinematic ones moved by MovePosition or MoveRotation or hanging from one
    /// that is looked at (chosen by the pose pass, in its order).
    std::vector<Rec*> writeList;
    std::vector<Rec*> poseOrder;     // every record, parents before children, bodies first
    std::vector<Rec*> triggerOrder;  // the trigger records, in creation order
    std::vector<std::pair<const SceneObject*, Rec*>> orderBodies;  // scratch of RebuildOrder
    std::vector<Ref<Collider>> rehoming;                           // scratch of SyncStructure

    /// A touching contact point, by collider pair (scratch of the event pass).
    struct Touch {
        std::pair<uint64_t, uint64_t> key;
        int manifold;
        int point;
    };
    std::vector<Touch> touches;
    std::vector<std::pair<uint64_t, uint64_t>> nowTouching;
    // Pairs touching after the last step, as (lower serial, higher serial) of colliders.
    std::vector<std::pair<uint64_t, uint64_t>> contactPairs, triggerPairs;
    // Buffers of the trigger tests and the delivery, kept so that a step allocates nothing
    // while the same things keep touching.
    std::vector<std::pair<uint64_t, uint64_t>> triggerInside;
    std::vector<std::pair<Collider*, Rec*>> triggerFound;
    std::vector<Rec*> triggerUnchanged;  // bodies inside a trigger where neither side moved
    std::vector<Ref<Component>> receivers;
    Collision delivered;

    bool LayersCollide(int a, int b) const { return (layerMasks[static_cast<size_t>(a)] >> b) & 1u; }
    bool RecsCollide(const Rec& a, const Rec& b) const { return LayersCollide(a.layer, b.layer); }
    /// Same test from the Bullet objects alone (the layer is kept in the user index, so the
    /// hot loops need not reach the record).
    bool ObjectsCollide(const btCollisionObject& a, const btCollisionObject& b) const {
        return LayersCollide(a.getUserIndex(), b.getUserIndex());
    }
    void SetLayer(Rec& r, int layer) {
        r.layer = layer;
        if (r.co) r.co->setUserIndex(layer);
    }
    /// Serial of a record's only collider (kept in the second user index), or -1.
    static void SetSoleSerial(Rec& r) {
        if (!r.co) return;
        Collider* c = r.compound ? nullptr : r.PartAt(0);
        r.co->setUserIndex2(c ? static_cast<int>(SerialOf(*c)) : -1);
    }
    static uint64_t SerialOf(const Collider& c);
    void SetOffset(Rec& r, const btTransform& offset);
    void RebuildOrder();
    /// Drops every broadphase pair and finds them again (the layer table changed).
    void RefindPairs();

    // Records (physics_world.cpp): which Bullet objects exist, and in which order they are posed.
    void SyncStructure();
    void Rehome(Collider& c);
    Rec* NewRec(Rec::Kind kind);
    void RemoveRec(Rec* r);
    void AddToWorld(Rec& r);
    void RemoveFromWorld(Rec& r);

    // Sleeping (physics_sleep.cpp).
    /// Wakes a sleeping body record (nothing for other records or bodies that never sleep).
    void Wake(Rec& r);
    /// Wakes every sleeping body whose box overlaps the record's box in the broadphase: what
    /// rests on it or against it, before it moves, changes layer or leaves.
    void WakeAround(const Rec& r);
    /// Wakes every body (gravity or the layer table changed).
    void WakeAll();
    /// Gives a body record the activation state its sleep threshold asks for, awake.
    void ResetActivation(Rec& r);
    /// Gives Bullet the speeds below which a body may sleep (its energy threshold as a speed and
    /// as a turning rate for its mass and inertia).
    void SetSleepSpeeds(Rec& r);
    /// Whether a velocity given by code is too slow to keep the body awake (or to wake it).
    static bool TooSlowToWake(const Rec& r, btVector3 v, bool angular);
    /// Puts a static collider's or trigger's box where its collision object now is.
    void UpdateBox(Rec& r);
    /// A kinematic body moved by code this step stays awake; one left still sleeps in time.
    void KinematicMoved(Rec& r);
    void SleepIfStill(Rec& r, btRigidBody& b);

    // Shapes (physics_shapes.cpp).
    /// Builds a record's shape from its colliders at its object's pose now.
    void BuildShape(Rec& r);
    void BuildBodyShape(Rec& r, const Pose& pose);
    void BuildColliderShape(Rec& r, const Pose& pose);
    /// The shape of a body's live colliders, and the frame of a sole collider in the body's.
    std::unique_ptr<btCollisionShape> MakeBodyShape(Rec& r, const Pose& pose, btTransform& offset);
    /// Gives the body its new shape (making the btRigidBody the first time).
    void InstallBodyShape(Rec& r, std::unique_ptr<btCollisionShape> shape);
    /// Carries the body's designer fields (kinematic, mass, gravity, drag, frozen axes) into Bullet.
    void SyncBodyFields(Rec& r);

    // Joints (physics_joints.cpp).
    void DropJointsOf(Rec& r);
    void BuildJoint(JointRec& j);
    /// Leaves out of the solver the joints whose two bodies are both placed by code (kinematic or
    /// static): there is nothing for them to hold. Looks again only once a joint was made or a
    /// body changed kind.
    void SkipIdleJoints();
    bool idleJointsStale = true;

    // Poses (physics_poses.cpp).
    void SyncPoses();
    /// Reads a record's pose for this step into `current` and whether it moved into `moved`.
    void ReadPose(Rec& r);
    /// Follows a change of the layer object's layer.
    void FollowLayer(Rec& r);
    /// Some object changed (its layer, perhaps) since the last pose pass: the next one looks at
    /// every record's layer object.
    bool layersChanged = true;
    /// Carries a pose moved by code into the collision object.
    void CarryMovedPose(Rec& r, bool kinematic);
    /// MovePosition and MoveRotation targets, frozen axes and the velocity before the step.
    void PrepareBody(Rec& r, btRigidBody& b);
    void WriteBack();
    void PlaceTriggers();
    void RefreshAabbs();
    /// Before a step: parks the kinematic bodies that nothing they could meet is near, and
    /// gives back a broadphase box to parked ones that something now nears.
    void ParkKinematic();
    /// A parked body's box put right in the broadphase, with its pairs found afresh.
    void Unpark(Rec& r);
    /// Before a query with `layerMask`: the parked bodies on those layers get their boxes back.
    void UnparkForQuery(uint32_t layerMask);
    /// Before a trigger's test: the parked bodies it overlaps and meets get their boxes back
    /// (a trigger placed after the step may have moved further than ParkKinematic allowed for).
    void UnparkNear(const Rec& trigger);
    /// What a kinematic body may meet in the next step: simulated bodies and triggers, by box
    /// and layer (scratch of ParkKinematic).
    struct Near {
        btVector3 min, max;
        int layer;
    };
    std::vector<Near> nearby;
    /// The bodies parked for the coming step (some may have been given their boxes back).
    std::vector<Rec*> parkedRecs;
    /// Layers queried since the last step began.
    uint32_t queriedLayers = 0;
    /// Layers of the kinematic bodies with colliders in the world (as of the pose pass), and how
    /// many records are parked: with none parked and every such layer queried, the parking pass
    /// has nothing to do.
    uint32_t kinematicLayers = 0;
    size_t parkedCount = 0;
    void SetParked(Rec& r, bool parked) {
        if (r.parked == parked) return;
        r.parked = parked;
        if (parked) ++parkedCount;
        else --parkedCount;
    }
    /// Scratch of the overlap queries: what the probe touched, and the colliders found with
    /// the keys of the order they are given in.
    struct QueryHit {
        const Rec* rec;
        int part;
    };
    struct QueryKey {
        uint64_t objectId, serial;
        Collider* collider;
    };
    std::vector<QueryHit> queryHits;
    std::vector<QueryKey> queryKeys;
    Pose ObjectPoseOf(const Rec& r) const;
    btTransform RecTransform(const Rec& r, const Pose& p) const;
    /// Puts a record's collision object at a pose at once (no sweep from where it was).
    void PlaceAt(Rec& r, const Pose& pose);

    // Contacts (physics_events.cpp).
    void CollectAndDeliver();
};

}  // namespace physics_detail
