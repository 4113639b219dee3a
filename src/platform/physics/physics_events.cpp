// Contacts and trigger overlaps that began in the last step: collected from Bullet after the
// step, deduplicated per pair of colliders, ordered by object ids and delivered to both sides.

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace physics_detail {
namespace {

// Points closer than this count as touching (surfaces within a centimetre, as contact offsets do).
constexpr float kTouchDistance = 0.01f;

using Key = std::pair<uint64_t, uint64_t>;

struct Pair {
    Key key;
    uint64_t idLo = 0, idHi = 0;  // object ids of the two sides, for the delivery order
    Collider* a = nullptr;        // lower serial
    Collider* b = nullptr;
    Rec* ra = nullptr;
    Rec* rb = nullptr;
    Vec3 va, vb;                       // velocities of a's and b's records before the step
    std::vector<ContactPoint> points;  // seen from a
};

SceneObject& EventObject(Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->object() : c.object();
}

/// The pairs of a step, kept from step to step with the storage of their contact points: once
/// as many contacts have begun together before, a step allocates nothing for its pairs.
constexpr size_t kPointsPerPair = 16;

struct PairList {
    std::vector<Pair> pairs;  // the first `count` are this step's
    size_t count = 0;

    /// A pair for the caller to fill: no colliders, no points.
    Pair& Add() {
        if (count == pairs.size()) {
            // Room for the points of a few manifolds: the pairs are sorted and their storage
            // moves between slots, so each slot starts with enough.
            pairs.emplace_back();
            pairs.back().points.reserve(kPointsPerPair);
        }
        Pair& p = pairs[count++];
        p.a = p.b = nullptr;
        p.points.clear();
        return p;
    }
    void DropLast() { --count; }
    bool empty() const { return count == 0; }
    Pair* begin() { return pairs.data(); }
    Pair* end() { return pairs.data() + count; }
};

/// Sets the two sides of `p` (lower serial first); its points are left as they are.
void SetPair(Pair& p, Collider* x, Rec* rx, Collider* y, Rec* ry) {
    if (y->serial() < x->serial()) std::swap(x, y), std::swap(rx, ry);
    p.key = {x->serial(), y->serial()};
    p.a = x;
    p.b = y;
    p.ra = rx;
    p.rb = ry;
    p.va = rx->VelocityInStep();
    p.vb = ry->VelocityInStep();
    uint64_t ix = x->object().id(), iy = y->object().id();
    p.idLo = std::min(ix, iy);
    p.idHi = std::max(ix, iy);
}

bool DeliveryOrder(const Pair& x, const Pair& y) {
    if (x.idLo != y.idLo) return x.idLo < y.idLo;
    if (x.idHi != y.idHi) return x.idHi < y.idHi;
    return x.key < y.key;
}

/// The objects that hear of a collider's events: its own and its rigid body's.
void Receivers(Collider& c, std::vector<Ref<Component>>& out) {
    out.clear();
    SceneObject& own = c.object();
    for (auto& comp : own.components()) out.emplace_back(comp.get());
    Rigidbody* rb = c.attachedRigidbody();
    if (rb && &rb->object() != &own)
        for (auto& comp : rb->object().components()) out.emplace_back(comp.get());
}

template <class F>
void Deliver(const std::vector<Ref<Component>>& receivers, F&& call) {
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        if (c && !c->destroyPending() && c->isActiveAndEnabled()) call(*c);
    }
}

/// Fills `col` for a contact with `other` (its contact list emptied, its storage kept).
void FillCollision(Collision& col, Collider& other, Vec3 relative) {
    col.contacts.clear();
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    SceneObject& o = EventObject(other);
    col.gameObject = &o;
    col.layer = o.layer();
    col.tag = o.tag();
    col.relativeVelocity = relative;
}

struct TriggerCallback final : btCollisionWorld::ContactResultCallback {
    const Impl& impl;
    Rec& trigger;
    std::vector<std::pair<Collider*, Rec*>>& found;
    /// Sleeping bodies met by a trigger that has not moved: they are inside exactly as before.
    std::vector<Rec*>& unchanged;
    TriggerCallback(const Impl& i, Rec& t, std::vector<std::pair<Collider*, Rec*>>& f, std::vector<Rec*>& u)
        : impl(i), trigger(t), found(f), unchanged(u) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        Rec* other = co ? static_cast<Rec*>(co->getUserPointer()) : nullptr;
        if (!other || other == &trigger) return false;
        Rigidbody* otherBody = other->kind == Rec::Kind::Body ? other->rb : other->rb;
        // A trigger meets nothing of its own body, and two bodiless colliders never meet.
        if (trigger.rb && otherBody == trigger.rb) return false;
        if (!trigger.rb && !otherBody) return false;
        if (!impl.RecsCollide(trigger, *other)) return false;
        if (!trigger.retest && other->kind == Rec::Kind::Body && co->getActivationState() == ISLAND_SLEEPING) {
            unchanged.push_back(other);
            return false;
        }
        return true;
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        bool firstIsTrigger = w0->getCollisionObject() == trigger.co.get();
        const btCollisionObject* otherCo = firstIsTrigger ? w1->getCollisionObject() : w0->getCollisionObject();
        Rec* other = static_cast<Rec*>(otherCo->getUserPointer());
        Collider* c = other ? other->PartAt(firstIsTrigger ? index1 : index0) : nullptr;
        if (c) found.emplace_back(c, other);
        return 0;
    }
};

/// Lists the touching points of the step's manifolds by collider pair, sorted (no allocation
/// per point: a manifold with one collider on each side is one entry).
void CollectTouches(Impl& m) {
    std::vector<Impl::Touch>& touches = m.touches;
    touches.clear();
    int n = m.dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* mf = m.dispatcher->getManifoldByIndexInternal(i);
        int points = mf->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = mf->getBody0();
        const btCollisionObject* o1 = mf->getBody1();
        if (!m.ObjectsCollide(*o0, *o1)) continue;
        int sole0 = o0->getUserIndex2(), sole1 = o1->getUserIndex2();
        if (sole0 >= 0 && sole1 >= 0) {
            // One collider on each side: one entry for the manifold.
            for (int k = 0; k < points; ++k) {
                if (mf->getContactPoint(k).getDistance() > kTouchDistance) continue;
                uint64_t s0 = static_cast<uint64_t>(sole0), s1 = static_cast<uint64_t>(sole1);
                touches.push_back({s0 < s1 ? Key{s0, s1} : Key{s1, s0}, i, -1});
                break;
            }
            continue;
        }
        Rec* r0 = static_cast<Rec*>(o0->getUserPointer());
        Rec* r1 = static_cast<Rec*>(o1->getUserPointer());
        if (!r0 || !r1) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = mf->getContactPoint(k);
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* c0 = r0->PartAt(pt.m_index0);
            Collider* c1 = r1->PartAt(pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            uint64_t s0 = c0->serial(), s1 = c1->serial();
            touches.push_back({s0 < s1 ? Key{s0, s1} : Key{s1, s0}, i, k});
        }
    }
    std::sort(touches.begin(), touches.end(), [](const Impl::Touch& x, const Impl::Touch& y) {
        if (x.key != y.key) return x.key < y.key;
        if (x.manifold != y.manifold) return x.manifold < y.manifold;
        return x.point < y.point;
    });
}

/// Fills `p` (fresh from PairList::Add) with one collider pair's touches [begin, end) and
/// their contact points (none when the colliders' own layers do not collide).
void GatherContact(Impl& m, size_t begin, size_t end, Pair& p) {
    for (size_t t = begin, k = 0; t < end;) {
        btPersistentManifold* mf = m.dispatcher->getManifoldByIndexInternal(m.touches[t].manifold);
        int pointIndex = m.touches[t].point;
        if (pointIndex < 0) {
            // Every touching point of a whole manifold.
            if (static_cast<int>(k) >= mf->getNumContacts()) {
                ++t;
                k = 0;
                continue;
            }
            pointIndex = static_cast<int>(k++);
            if (mf->getContactPoint(pointIndex).getDistance() > kTouchDistance) continue;
        } else {
            ++t;
        }
        const btManifoldPoint& pt = mf->getContactPoint(pointIndex);
        Rec* r0 = static_cast<Rec*>(mf->getBody0()->getUserPointer());
        Rec* r1 = static_cast<Rec*>(mf->getBody1()->getUserPointer());
        Collider* c0 = r0->PartAt(pt.m_index0);
        Collider* c1 = r1->PartAt(pt.m_index1);
        if (!p.a) {
            SetPair(p, c0, r0, c1, r1);
            if (!m.LayersCollide(c0->object().layer(), c1->object().layer())) break;
        }
        ContactPoint cp;
        cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from body 1 towards body 0.
        Vec3 normal = FromBt(pt.m_normalWorldOnB);
        cp.normal = (p.a == c0) ? normal : -normal;
        cp.separation = pt.getDistance();
        cp.thisCollider = p.a;
        cp.otherCollider = p.b;
        p.points.push_back(cp);
    }
}

/// Pairs touching now that did not after the last step, into `began`; the touching pairs
/// become the last.
void ContactsBegun(Impl& m, PairList& began) {
    const std::vector<Impl::Touch>& touches = m.touches;
    m.nowTouching.clear();
    began.count = 0;
    for (size_t i = 0; i < touches.size();) {
        size_t end = i;
        while (end < touches.size() && touches[end].key == touches[i].key) ++end;
        Key key = touches[i].key;
        m.nowTouching.push_back(key);
        if (!std::binary_search(m.contactPairs.begin(), m.contactPairs.end(), key)) {
            Pair& p = began.Add();
            GatherContact(m, i, end, p);
            if (p.points.empty()) began.DropLast();
        }
        i = end;
    }
    m.contactPairs.swap(m.nowTouching);
}

/// Pairs of a trigger and a collider inside it that were not after the last step, into
/// `entered`, tested one trigger at a time; the overlapping pairs become the last.
void TriggersEntered(Impl& m, PairList& entered) {
    entered.count = 0;
    bool anyTrigger = false;
    for (const Rec* r : m.triggerOrder) anyTrigger = anyTrigger || (r->co && r->inWorld);
    if (!anyTrigger && m.triggerPairs.empty()) return;
    m.RefreshAabbs();
    std::vector<Key>& inside = m.triggerInside;
    inside.clear();
    std::vector<std::pair<Collider*, Rec*>>& found = m.triggerFound;
    std::vector<Rec*>& unchanged = m.triggerUnchanged;
    for (Rec* rp : m.triggerOrder) {
        Rec& r = *rp;
        if (!r.co || !r.inWorld || r.liveParts.empty() || !r.liveParts[0]) continue;
        if (r.retest) m.UnparkNear(r);
        found.clear();
        unchanged.clear();
        TriggerCallback cb(m, r, found, unchanged);
        m.dynamics->contactTest(r.co.get(), cb);
        r.retest = false;
        // Neither side moved: what was inside still is, and nothing entered.
        for (Rec* other : unchanged)
            for (Collider* c : other->liveParts) {
                if (!c) continue;
                uint64_t a = r.liveParts[0]->serial(), b = c->serial();
                Key key = a < b ? Key{a, b} : Key{b, a};
                if (std::binary_search(m.triggerPairs.begin(), m.triggerPairs.end(), key)) inside.push_back(key);
            }
        for (auto& [c, other] : found) {
            Collider* t = r.liveParts[0];
            if (!m.LayersCollide(t->object().layer(), c->object().layer())) continue;
            Pair& p = entered.Add();
            SetPair(p, t, &r, c, other);
            if (std::find(inside.begin(), inside.end(), p.key) != inside.end()) {
                entered.DropLast();
                continue;
            }
            inside.push_back(p.key);
            if (std::binary_search(m.triggerPairs.begin(), m.triggerPairs.end(), p.key)) entered.DropLast();
        }
    }
    std::sort(inside.begin(), inside.end());
    inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
    m.triggerPairs.swap(inside);
}

// Delivery: callbacks may destroy or disable anything, so everything is re-checked.

void DeliverContacts(PairList& began, std::vector<Ref<Component>>& receivers, Collision& col) {
    for (Pair& p : began) {
        Ref<Collider> a(p.a), b(p.b);
        Vec3 va = p.va, vb = p.vb;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? a.get() : b.get();
            Collider* other = side == 0 ? b.get() : a.get();
            if (!self || !other) break;
            FillCollision(col, *other, side == 0 ? vb - va : va - vb);
            for (const ContactPoint& cp : p.points) {
                ContactPoint c = cp;
                if (side == 1) {
                    c.normal = -c.normal;
                    std::swap(c.thisCollider, c.otherCollider);
                }
                col.contacts.push_back(c);
            }
            Receivers(*self, receivers);
            Deliver(receivers, [&col](Component& c) { c.OnCollisionEnter(col); });
        }
    }
}

void DeliverTriggers(PairList& entered, std::vector<Ref<Component>>& receivers) {
    for (Pair& p : entered) {
        Ref<Collider> a(p.a), b(p.b);
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? a.get() : b.get();
            Collider* other = side == 0 ? b.get() : a.get();
            if (!self || !other) break;
            Receivers(*self, receivers);
            Deliver(receivers, [&](Component& c) {
                if (Collider* o = side == 0 ? b.get() : a.get()) c.OnTriggerEnter(*o);
            });
        }
    }
}

/// The lists of the step being delivered. Callbacks do not step a physics world, but should
/// one ever do, that step gets lists of its own.
struct StepPairs {
    PairList began, entered;
    bool inUse = false;
};

}  // namespace

void Impl::CollectAndDeliver() {
    static thread_local StepPairs kept;
    StepPairs nested;
    StepPairs& lists = kept.inUse ? nested : kept;
    struct InUse {
        bool& flag;
        explicit InUse(bool& f) : flag(f) { flag = true; }
        ~InUse() { flag = false; }
    } inUse(lists.inUse);
    PairList& began = lists.began;
    PairList& entered = lists.entered;
    CollectTouches(*this);
    ContactsBegun(*this, began);
    TriggersEntered(*this, entered);
    if (began.empty() && entered.empty()) return;
    std::sort(began.begin(), began.end(), DeliveryOrder);
    std::sort(entered.begin(), entered.end(), DeliveryOrder);
    DeliverContacts(began, receivers, delivered);
    DeliverTriggers(entered, receivers);
    receivers.clear();
    delivered.contacts.clear();
    delivered.collider = nullptr;
    delivered.rigidbody = nullptr;
    delivered.gameObject = nullptr;
}

}  // namespace physics_detail
