/*
 * Runs the same crowd on a bare Bullet world, as the baseline for the engine's timings. The
 * constructor builds the arena and then each character: one rigid body per bone of the table,
 * joined by cone-twist constraints. Step() first poses the walkers and makes their sphere queries,
 * if that scene was chosen, and then advances Bullet by one step. State owns the Bullet objects
 * and keeps the step counter, from which the walk time is derived, and the running hit count.
 */
#include "raw_crowd.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "anim/base/quat.h"
#include "body_plan_table.h"

namespace crowd {
namespace {
btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }

// Collects the distinct bones that touch the probe. Bullet reports contact points, of which one
// bone may give several, so seen keeps each object once and its size is the number of hits.
struct CountHits final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    std::vector<const btCollisionObject*> seen;
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        // Character() marks bones with user index 1; arena boxes keep Bullet's default of -1 and
        // are passed over.
        return o->getUserIndex() == 1;  // bones only
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // The probe can come as either side of the pair, so the bone is whichever object is not
        // the probe.
        const btCollisionObject* o =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        for (auto* s : seen)
            if (s == o) return 0;
        seen.push_back(o);
        return 0;
    }
};
/// A bone's origin in the standing pose: its joint, or its centre for the root bone.
Vec3 Origin(size_t bone) { return kBones[bone].parent < 0 ? kBones[bone].centre : kBones[bone].pivot; }
}  // namespace

// Member order matters here. The world uses the four objects declared before it, so they must be
// built first and destroyed last, and shapes comes before statics and bodies so that it outlives
// the objects pointing into it.
struct RawCrowd::State {
    bool walkers = false;
    int n = 0;
    int step = 0;
    long hits = 0;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // 11 per character
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    btSphereShape probeShape{0.6f};
    // Never added to the world: it is only moved and handed to contactTest, so it takes no part in
    // the simulation.
    btCollisionObject probe;

    // The vectors are declared after the world and so are destroyed before it; everything has to
    // be taken out of the world first. Joints go before bodies because removing a constraint
    // touches the two bodies it links.
    ~State() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }

    void Arena(Vec3 centre, Vec3 half) {
        // Bullet's box takes half extents, so these go in undoubled, unlike in the engine scene.
        auto shape = std::make_unique<btBoxShape>(Bt(half));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(centre)));
        o->setFriction(kFriction);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // The mask leaves out the static group, so the floor and walls form no pairs with one
        // another.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        shapes.push_back(std::move(shape));
        statics.push_back(std::move(o));
    }

    void Character(Vec3 feet) {
        // Index of this character's pelvis in bodies; the joints below find their bones relative
        // to it.
        size_t first = bodies.size();
        for (const Bone& b : kBones) {
            std::unique_ptr<btCollisionShape> shape;
            // Bullet's capsules take the radius and the cylinder's length without the caps, just
            // as the table stores them.
            if (b.shape == BoneShape::Box) shape = std::make_unique<btBoxShape>(Bt(b.size));
            else if (b.shape == BoneShape::Sphere) shape = std::make_unique<btSphereShape>(b.size.x);
            else if (b.size.z == 0) shape = std::make_unique<btCapsuleShapeX>(b.size.x, b.size.y);
            else shape = std::make_unique<btCapsuleShape>(b.size.x, b.size.y);
            // Zero mass makes a body immovable for the solver, so walkers need no inertia either.
            float mass = walkers ? 0.0f : b.mass;
            btVector3 inertia(0, 0, 0);
            if (!walkers) shape->calculateLocalInertia(mass, inertia);
            // With no motion state, the body starts from m_startWorldTransform, and Pose() later
            // writes its transform directly.
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(feet + b.centre));
            info.m_friction = kFriction;
            info.m_restitution = 0;
            // Bullet multiplies the velocity by (1 - d)^dt each step: 0.95^0.02 is about 0.99897.
            info.m_linearDamping = kLinearDamping;
            info.m_angularDamping = kAngularDamping;
            auto body = std::make_unique<btRigidBody>(info);
            if (walkers) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setUserIndex(1);
            world.addRigidBody(body.get());
            // Keeps the bones from ever falling asleep, to match the engine scene's sleepThreshold
            // of 0. It has to follow addRigidBody, which puts bodies with the static flag, such as
            // these massless ones, to sleep.
            body->forceActivationState(DISABLE_DEACTIVATION);
            shapes.push_back(std::move(shape));
            bodies.push_back(std::move(body));
        }
        for (size_t i = 1; i < kBones.size(); ++i) {
            const Bone& b = kBones[i];
            btRigidBody& child = *bodies[first + i];
            btRigidBody& parent = *bodies[first + static_cast<size_t>(b.parent)];
            Vec3 twist = b.twistAxis;
            // The second axis must not be parallel to the twist axis: x is taken when the twist is
            // about y, otherwise y.
            Vec3 swing = twist.y != 0 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
            Vec3 third = Vec3::Cross(twist, swing);
            // Bullet's cone-twist joint twists about its frame's x axis, so the twist axis must be
            // the first column. The constructor takes rows, hence the interleaved order. For the
            // arms, with twist about x, the result is the identity.
            btMatrix3x3 basis(twist.x, swing.x, third.x, twist.y, swing.y, third.y, twist.z, swing.z, third.z);
            btTransform pivot(basis, Bt(feet + b.pivot));
            // The same world pivot is expressed in each body's own frame, so the joint starts with
            // no error to correct. Both bodies must still be in the standing pose here.
            btTransform frameA = child.getWorldTransform().inverse() * pivot;
            btTransform frameB = parent.getWorldTransform().inverse() * pivot;
            auto c = std::make_unique<btConeTwistConstraint>(child, parent, frameA, frameB);
            float swingRad = b.swing * SIMD_RADS_PER_DEG;
            c->setLimit(swingRad, swingRad, b.twist * SIMD_RADS_PER_DEG);
            // The true turns off collisions between the two linked bones, which lie close to or
            // overlap each other at the joint.
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
        }
    }

    void Pose(int i, float t) {
        WalkPose w = Walk(i, n, t);
        // Holds the bones' origins, not their centres. A bone reads its parent's entry, so parents
        // must come before their children in kBones.
        std::array<btTransform, kBones.size()> world_{};
        btTransform root(Bt(Quat::Euler(0, w.headingDeg, 0)), Bt(w.rootPosition));
        // Each bone turns about its joint, as the engine's bones (origins at the joints) do; the
        // body sits at the bone's centre.
        for (size_t k = 0; k < kBones.size(); ++k) {
            const Bone& b = kBones[k];
            // Offset from the parent's origin in the standing pose: for ThighL, (-0.09, 0.85, 0)
            // minus the pelvis centre (0, 0.95, 0) gives (-0.09, -0.10, 0).
            Vec3 local = Origin(k) - (b.parent < 0 ? Vec3{} : Origin(static_cast<size_t>(b.parent)));
            Quat rot{};
            if (k == static_cast<size_t>(kPelvis)) local.y += w.pelvisBob;
            if (k == static_cast<size_t>(kThighL)) rot = Quat::Euler(w.thighL, 0, 0);
            if (k == static_cast<size_t>(kThighR)) rot = Quat::Euler(w.thighR, 0, 0);
            if (k == static_cast<size_t>(kShinL)) rot = Quat::Euler(w.shinL, 0, 0);
            if (k == static_cast<size_t>(kShinR)) rot = Quat::Euler(w.shinR, 0, 0);
            if (k == static_cast<size_t>(kUpperArmL)) rot = Quat::Euler(w.armL, 0, 0);
            if (k == static_cast<size_t>(kUpperArmR)) rot = Quat::Euler(w.armR, 0, 0);
            const btTransform& parent = b.parent < 0 ? root : world_[static_cast<size_t>(b.parent)];
            world_[k] = parent * btTransform(Bt(rot), Bt(local));
            btTransform centre = world_[k] * btTransform(btQuaternion::getIdentity(), Bt(b.centre - Origin(k)));
            // Characters lie one after another in bodies, 11 each: ShinL (8) of character 2 is at
            // 2 * 11 + 8 = 30.
            bodies[static_cast<size_t>(i) * kBones.size() + k]->setWorldTransform(centre);
        }
        // The same point as in Walker: 1 m ahead and 1 m up. Characters after i still have their
        // previous pose when this query runs.
        btVector3 ahead = root.getOrigin() + root.getBasis() * btVector3(0, 0, 1) + btVector3(0, 1, 0);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ahead));
        CountHits cb;
        cb.probe = &probe;
        world.contactTest(&probe, cb);
        hits += static_cast<long>(cb.seen.size());
    }
};

RawCrowd::RawCrowd(bool walkers, int n) : s_(std::make_unique<State>()) {
    s_->walkers = walkers;
    s_->n = n;
    s_->world.setGravity(btVector3(0, -9.81f, 0));
    s_->probe.setCollisionShape(&s_->probeShape);
    s_->Arena({0, -0.5f, 0}, {50, 0.5f, 50});
    s_->Arena({0, 2, 12.5f}, {12, 2, 0.5f});
    s_->Arena({0, 2, -12.5f}, {12, 2, 0.5f});
    s_->Arena({12.5f, 2, 0}, {0.5f, 2, 12});
    s_->Arena({-12.5f, 2, 0}, {0.5f, 2, 12});
    for (int i = 0; i < n; ++i) s_->Character(GridPoint(i, n) + Vec3{0, walkers ? 0.0f : 2.0f, 0});
}

// Defaulted here and not in the header, because unique_ptr needs the complete State to delete it.
RawCrowd::~RawCrowd() = default;

void RawCrowd::Step() {
    State& s = *s_;
    if (s.walkers) {
        // The counter goes up at the end of the step, so the first step poses the walkers at t =
        // 0. Multiplying avoids the rounding drift of a running sum.
        float t = static_cast<float>(s.step) * kStep;
        for (int i = 0; i < s.n; ++i) s.Pose(i, t);
    }
    // With 0 substeps allowed, Bullet makes one step of exactly the given length, with no time
    // carried over or interpolated.
    s.world.stepSimulation(kStep, 0);
    s.step++;
}

long RawCrowd::hits() const { return s_->hits; }

}  // namespace crowd
