// Joints: the cone-twist constraint of each CharacterJoint, made once both of its bodies exist
// and dropped with either of them.

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace physics_detail {

// Undoes each joint held by this record: the constraint goes, the body at the other end wakes and
// forgets the joint, and the joint is marked dirty for a later rebuild.
void Impl::DropJointsOf(Rec& r) {
    for (CharacterJoint* j : r.joints) {
        JointRec* jr = j->rec_;
        if (!jr) continue;
        // Bullet's world keeps a plain pointer to the constraint, so it must be taken out before
        // the reset frees it.
        if (jr->constraint) dynamics->removeConstraint(jr->constraint.get());
        jr->constraint.reset();
        // The record's own list is skipped here because the outer loop is walking it; erasing from
        // it would break the iteration. It is cleared in one go at the end.
        for (Rec* other : {jr->a, jr->b})
            if (other && other != &r) {
                Wake(*other);
                std::erase(other->joints, j);
            }
        jr->a = jr->b = nullptr;
        jr->dirty = true;
        structureDirty = true;
    }
    r.joints.clear();
}

// Tears down what the joint had, then makes it anew from the current poses. The dirty mark is
// cleared first, so an early return leaves a joint without a constraint that is not marked for
// another try.
void Impl::BuildJoint(JointRec& jr) {
    jr.dirty = false;
    idleJointsStale = true;
    CharacterJoint& j = *jr.joint;
    if (jr.constraint) {
        dynamics->removeConstraint(jr.constraint.get());
        jr.constraint.reset();
        for (Rec* r : {jr.a, jr.b})
            if (r) {
                Wake(*r);
                std::erase(r->joints, &j);
            }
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
    // Takes out the part of the swing axis that lies along the twist: twist (1, 0, 0) and swing
    // (1, 1, 0) leave (0, 1, 0).
    swing = (swing - twist * Vec3::Dot(swing, twist)).Normalized();
    if (twist.SqrLength() < 0.5f) twist = pose.rotation * Vec3::Right();
    // A swing axis parallel to the twist leaves nothing above. Right replaces up when the twist is
    // nearly vertical, as the cross product would otherwise vanish too.
    if (swing.SqrLength() < 0.5f)
        swing = Vec3::Cross(twist, std::fabs(twist.y) < 0.9f ? Vec3::Up() : Vec3::Right()).Normalized();
    Vec3 third = Vec3::Cross(twist, swing);
    // The constructor takes rows, so the axes become columns: the frame's x is the twist, which is
    // the axis Bullet twists about.
    btMatrix3x3 basis(twist.x, swing.x, third.x, twist.y, swing.y, third.y, twist.z, swing.z, third.z);
    Vec3 pivot = pose.position + pose.rotation * Vec3::Scale(pose.scale, j.anchor);
    btTransform world(basis, ToBt(pivot));
    // The limits may come in either order. Limits of -20 and 70 give a middle of 25 degrees and a
    // span of 45 to each side.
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
    // The sign is dropped and the limit kept to at least 1 degree: -30 gives 30, and 0 gives 1.
    auto rad = [](float deg) { return std::max(1.0f, std::fabs(deg)) * SIMD_RADS_PER_DEG; };
    float span = std::max(0.5f * (high - low), 1.0f) * SIMD_RADS_PER_DEG;
    c->setLimit(rad(j.swing2Limit), rad(j.swing1Limit), span);
    // Bullet's flag asks whether to disable collisions between the two bodies, hence the negation.
    dynamics->addConstraint(c.get(), !j.enableCollision);
    jr.constraint = std::move(c);
    jr.a = a;
    jr.b = b;
    // A joint made or remade pulls at both bodies.
    Wake(*a);
    if (b) Wake(*b);
    a->joints.push_back(&j);
    // Both records list the joint, so dropping either body finds it; a body joined to itself lists
    // it once.
    if (b && b != a) b->joints.push_back(&j);
}

// Switches off constraints whose two bodies are both static or kinematic, since solving them could
// move neither. It works only after BuildJoint or a change of a body's kind has set the stale
// flag.
void Impl::SkipIdleJoints() {
    if (!idleJointsStale) return;
    idleJointsStale = false;
    for (auto& jr : joints) {
        btTypedConstraint* c = jr->constraint.get();
        if (!c) continue;
        const bool idle =
            c->getRigidBodyA().isStaticOrKinematicObject() && c->getRigidBodyB().isStaticOrKinematicObject();
        // Enabled and idle being equal means the state is wrong either way, so only those
        // constraints are touched.
        if (c->isEnabled() == idle) c->setEnabled(!idle);
    }
}

}  // namespace physics_detail

// Gives the joint's pivot in world space as each body carries it. Both frames were made from one
// point, so the gap between the results shows how far the joint has been pulled apart. It fails
// for a joint without a second body.
bool CharacterJoint::Pivots(Vec3& own, Vec3& connected) const {
    using physics_detail::FromBt;
    const physics_detail::JointRec* jr = rec_;
    if (!jr || !jr->constraint || !jr->b) return false;
    const btConeTwistConstraint& c = *jr->constraint;
    own = FromBt(c.getRigidBodyA().getWorldTransform() * c.getAFrame().getOrigin());
    connected = FromBt(c.getRigidBodyB().getWorldTransform() * c.getBFrame().getOrigin());
    return true;
}
