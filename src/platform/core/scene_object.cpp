/*
 * Keeps the tree of scene objects and works out world placement from it. Transforms store only
 * local values, so each world query walks up the parents, and each world setter converts back into
 * the parent's space. Attaching a component, moving to another parent and reordering siblings
 * raise the world's structure version. Roots are listed by the world and other objects by their
 * parent, so a move has to update both the link and the right list.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/world.h"

SceneObject::SceneObject(World& world, std::string name, uint64_t id)
    : transform(*this), world_(world), name_(std::move(name)), id_(id) {}

// Children are raw owning pointers, so each deletes its own subtree here. Components are cleared
// in the body, while the object's name, transform and other members still exist.
SceneObject::~SceneObject() {
    for (SceneObject* c : children_) delete c;
    children_.clear();
    components_.clear();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to switch it off, so it counts as being under an active one.
    world_.PropagateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::SetLayer(int layer) {
    // Clamping before the comparison means that setting 40 twice stores 31 once and notifies once.
    layer = std::clamp(layer, 0, 31);
    if (layer_ == layer) return;
    layer_ = layer;
    world_.NotifyChanged(*this);
}

// Reads the index from the topmost object, because a child's own scene_ is not kept up to date.
int SceneObject::scene() const {
    const SceneObject* r = this;
    while (r->parent_) r = r->parent_;
    return r->scene_;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c) {
    // The owner is set before registration, so the world receives a component that already knows
    // its object. The reference is taken first because the move leaves `c` null.
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_.structureVersion_++;
    world_.RegisterComponent(ref);
}

// ---- Transform -------------------------------------------------------------------------------

Vec3 Transform::position() const {
    Vec3 p = localPosition_;
    for (const SceneObject* o = owner_.parent_; o; o = o->parent_) {
        const Transform& t = o->transform;
        // Scale, then rotation, then offset, from the nearest parent outwards. Local (1, 0, 0)
        // under an unrotated parent at (5, 0, 0) with scale 2 gives (7, 0, 0).
        p = t.localPosition_ + t.localRotation_ * Vec3::Scale(t.localScale_, p);
    }
    return p;
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const SceneObject* o = owner_.parent_; o; o = o->parent_) q = o->transform.localRotation_ * q;
    return q;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const SceneObject* o = owner_.parent_; o; o = o->parent_) s = Vec3::Scale(o->transform.localScale_, s);
    return s;
}

// An axis with zero scale cannot be undone, so it yields 0 instead of an infinity or NaN.
static Vec3 SafeDivide(Vec3 a, Vec3 s) {
    return {s.x != 0 ? a.x / s.x : 0, s.y != 0 ? a.y / s.y : 0, s.z != 0 ? a.z / s.z : 0};
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 r = localPosition_ + localRotation_ * Vec3::Scale(localScale_, p);
    for (const SceneObject* o = owner_.parent_; o; o = o->parent_) {
        const Transform& t = o->transform;
        r = t.localPosition_ + t.localRotation_ * Vec3::Scale(t.localScale_, r);
    }
    return r;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    // The recursion undoes the topmost ancestor first, then each level removes its offset,
    // rotation and scale in turn. With a parent at x = 5 and scale 2, world x = 7 becomes (7 - 5)
    // / 2 = 1.
    Vec3 local = owner_.parent_ ? owner_.parent_->transform.InverseTransformPoint(p) : p;
    return SafeDivide(localRotation_.Inverse() * (local - localPosition_), localScale_);
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = owner_.parent_ ? owner_.parent_->transform.InverseTransformPoint(p) : p;
}

void Transform::SetRotation(Quat q) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalising
    // keeps rounding errors from building up.
    localRotation_ = owner_.parent_ ? (owner_.parent_->transform.rotation().Inverse() * q).Normalized() : q;
}

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform : nullptr; }

Transform* Transform::root() {
    SceneObject* o = &owner_;
    while (o->parent_) o = o->parent_;
    return &o->transform;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject* np = newParent ? &newParent->owner_ : nullptr;
    if (np == owner_.parent_) return;
    // Refuse cycles: a parent cannot move under its own child.
    for (SceneObject* a = np; a; a = a->parent_)
        if (a == &owner_) return;
    // World placement and scene index are read before unlinking, since all of them depend on the
    // old chain of parents.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    World& w = owner_.world_;
    int scene = owner_.scene();
    w.structureVersion_++;
    if (owner_.parent_) {
        auto& sib = owner_.parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), &owner_));
    } else {
        w.RemoveRoot(owner_);
    }
    owner_.parent_ = np;
    if (np) {
        np->children_.push_back(&owner_);
    } else {
        // As a root the object now answers for its whole subtree's scene, so it takes over the
        // index of the root it left.
        owner_.scene_ = scene;
        w.AddRoot(owner_);
    }
    // Runs after relinking because the setters convert through the new parent. A world scale of 2
    // under a parent scale of 4 becomes a local 0.5.
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = np ? np->transform.lossyScale() : Vec3::One();
        localScale_ = SafeDivide(ws, ps);
    }
    // Comes last, as active state depends on the new parent and may change even though the
    // object's own flag did not.
    w.PropagateActive(owner_, np ? np->activeInHierarchy_ : true);
}

int Transform::childCount() const { return static_cast<int>(owner_.children_.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_.children_[static_cast<size_t>(index)]->transform;
}

int Transform::GetSiblingIndex() const {
    const auto& sib = owner_.parent_ ? owner_.parent_->children_ : owner_.world_.roots();
    auto it = std::find(sib.begin(), sib.end(), &owner_);
    return it == sib.end() ? 0 : static_cast<int>(it - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& sib = owner_.parent_ ? owner_.parent_->children_ : owner_.world_.roots_;
    auto it = std::find(sib.begin(), sib.end(), &owner_);
    if (it == sib.end()) return;
    owner_.world_.structureVersion_++;
    sib.erase(it);
    // Clamped after the erase, so the index counts places among the other siblings: with four
    // siblings INT32_MAX becomes 3, the end.
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(sib.size())));
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), &owner_);
}

Transform* Transform::Find(std::string_view path) const {
    const SceneObject* o = &owner_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty and "." parts are skipped, so "Body//Chest" equals "Body/Chest" and an empty path
        // returns this transform.
        if (part.empty() || part == ".") continue;
        const SceneObject* next = nullptr;
        // The first child with the name wins, and the search does not go back to try a later
        // namesake if the rest of the path fails.
        for (SceneObject* c : o->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        o = next;
    }
    return &const_cast<SceneObject*>(o)->transform;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at the object itself, so a transform counts as a child of itself.
    for (const SceneObject* o = &owner_; o; o = o->parent_)
        if (o == &ancestor.owner_) return true;
    return false;
}
