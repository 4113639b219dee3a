// Poses: what the physics reads of the objects before a step (objects moved by code, bodies
// carried by their parents, MovePosition and MoveRotation targets) and what it writes back to
// them after it (the simulated bodies' poses, triggers placed where their objects are).

#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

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
    r.retest = true;
}

btTransform Impl::RecTransform(const Rec& r, const Pose& p) const {
    return btTransform(ToBt(p.rotation), ToBt(p.position)) * r.offset;
}

namespace {
/// What the pose pass reads besides the record: the object's local values, the pose of the body
/// it hangs from, the body's fields, and Bullet's pose, flags, activation and velocity (its
/// first seven lines).
[[gnu::always_inline]] inline void PrefetchTouched(const Rec& r) {
    __builtin_prefetch(&r.object->transform);
    if (r.anchor) __builtin_prefetch(&r.anchor->current);
    if (r.rb) {
        __builtin_prefetch(&r.rb->mass);
        __builtin_prefetch(&r.rb->sleepThreshold);
    }
    if (r.co) PrefetchLines(r.co.get(), 7);
}
}  // namespace

void Impl::SyncPoses() {
    solver->anyLimit = false;
    simulatedBodies = 0;
    kinematicLayers = 0;
    writeList.clear();
    const bool followLayers = layersChanged;
    layersChanged = false;
    const size_t n = poseOrder.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 < n) PrefetchRecord(*poseOrder[i + 8]);
        if (i + 4 < n) PrefetchTouched(*poseOrder[i + 4]);
        Rec& r = *poseOrder[i];
        r.listed = r.written = false;
        if (!r.co) continue;
        ReadPose(r);
        if (followLayers) FollowLayer(r);
        btRigidBody* b = r.body();
        if (b) {
            SyncBodyFields(r);
            if (r.maxDepenetration < 1e30f) solver->anyLimit = true;
        }
        if (r.kind == Rec::Kind::Trigger) continue;  // placed after the step
        if (r.moved && !(r.current == r.last)) CarryMovedPose(r, b && r.rb->isKinematic);
        if (b) {
            PrepareBody(r, *b);
            if (r.appliedKinematic && r.inWorld && !r.liveParts.empty()) kinematicLayers |= 1u << r.layer;
            // A kinematic body left where code put it has nothing to write back, unless the body
            // it hangs from may be written (and it must then follow at the next step).
            r.listed = !r.appliedKinematic || r.hasMove || r.hasTurn || (r.anchor && r.anchor->listed);
            if (r.listed) writeList.push_back(&r);
        }
    }
}

void Impl::ReadPose(Rec& r) {
    // A record under a body moved only if that body moved or its own local values changed.
    if (!r.anchor) {
        r.current = WorldPose(*r.object);
        r.moved = !(r.current == r.last);
    } else if (r.anchorSame) {
        r.moved = r.anchor->moved;
        r.current = r.moved ? r.anchor->current : r.last;
    } else {
        r.moved = r.anchor->moved || r.followParent || r.LocalChanged();
        r.followParent = false;
        r.current = r.moved ? Compose(r.anchor->current, r.object->transform) : r.last;
    }
}

void Impl::FollowLayer(Rec& r) {
    if (!r.layerObject || r.layerObject->layer() == r.layer) return;
    // The pairs of the old layer go; those of the new one are found at once (the broadphase
    // pairs only layers that meet, see LayerPairFilter).
    SetLayer(r, r.layerObject->layer());
    if (btBroadphaseProxy* proxy = r.co->getBroadphaseHandle()) {
        broadphase->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, dispatcher.get());
        broadphase->setAabbForceUpdate(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher.get());
    }
    // It may now meet what it passed through, or let go of what rests on it.
    Wake(r);
    WakeAround(r);
}

void Impl::CarryMovedPose(Rec& r, bool kinematic) {
    if (!(r.current.scale == r.last.scale)) {
        BuildShape(r);  // reads the new pose too
        return;
    }
    // What rests on a moved static collider, or lies where it lands, wakes; so does a moved body.
    if (r.kind != Rec::Kind::Body) WakeAround(r);
    btTransform t = RecTransform(r, r.current);
    r.co->setWorldTransform(t);
    // A kinematic body sweeps from where it was (and so pushes); anything else is placed.
    if (!kinematic) r.co->setInterpolationWorldTransform(t);
    r.last = r.current;
    r.KeepLocal();
    if (r.kind == Rec::Kind::Body) {
        Wake(r);
        if (kinematic) KinematicMoved(r);
    } else {
        UpdateBox(r);
        WakeAround(r);
    }
}

void Impl::PrepareBody(Rec& r, btRigidBody& b) {
    const bool kinematic = r.rb->isKinematic;
    if (r.hasMove || r.hasTurn) {
        Pose target = ObjectPoseOf(r);
        if (r.hasMove) target.position = r.movePosition;
        if (r.hasTurn) target.rotation = r.moveRotation.Normalized();
        btTransform t = RecTransform(r, target);
        b.setWorldTransform(t);
        if (!kinematic) b.setInterpolationWorldTransform(t);
        b.activate(true);
        if (kinematic) KinematicMoved(r);
    }
    if (kinematic) SleepIfStill(r, b);
    if (r.appliedConstraints != 0 && !kinematic) {
        // Frozen axes hold whatever velocity code gave the body.
        b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
        b.setAngularVelocity(b.getAngularVelocity() * b.getAngularFactor());
    }
    r.awakeBefore = b.isActive();
    if (!kinematic && r.awakeBefore) ++simulatedBodies;
    r.preVelocity = kinematic ? Vec3{} : FromBt(b.getLinearVelocity());
}

void Impl::WriteBack() {
    const size_t n = writeList.size();
    for (size_t i = 0; i < n; ++i) {
        Rec* r = writeList[i];
        if (i + 4 < n) PrefetchRecord(*writeList[i + 4]);
        if (i + 2 < n) {
            const Rec& ahead = *writeList[i + 2];
            __builtin_prefetch(ahead.object);
            if (const btRigidBody* b = ahead.body()) __builtin_prefetch(&b->getLinearVelocity());
        }
        btRigidBody* b = r->body();
        if (!b) continue;
        bool moved = r->hasMove || r->hasTurn;
        r->hasMove = r->hasTurn = false;
        r->written = false;
        // As synced before the step (no code runs during it).
        if (r->appliedKinematic) {
            if (!moved) {
                if (r->anchor && r->anchor->written) r->followParent = true;
                continue;
            }
        } else if (!r->awakeBefore && !b->isActive()) {
            continue;  // asleep through the whole step: its object is where the physics left it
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
    for (Rec* rp : triggerOrder) {
        Rec& r = *rp;
        if (!r.co) continue;
        Pose p = WorldPose(*r.object);
        if (p == r.last) continue;
        if (!(p.scale == r.last.scale)) {
            BuildShape(r);
        } else {
            r.co->setWorldTransform(RecTransform(r, p));
            r.last = p;
            r.KeepLocal();
            r.retest = true;
            UpdateBox(r);
        }
    }
}

void Impl::RefreshAabbs() {
    if (!aabbsStale) return;
    // Only simulated bodies and placed triggers moved since the step took every box: static
    // colliders and kinematic bodies keep theirs.
    for (auto& rp : recs) {
        const Rec& r = *rp;
        if (!r.co || !r.inWorld) continue;
        const btRigidBody* b = r.body();
        if (b ? !b->isStaticOrKinematicObject() : r.kind == Rec::Kind::Trigger) dynamics->updateSingleAabb(r.co.get());
    }
    aabbsStale = false;
}

}  // namespace physics_detail
