#pragma once
// Scene objects: a name, an active flag, a layer, a tag, a transform in a parent/child tree,
// and components. The world owns every scene object; children are owned by their parent.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "anim/base/quat.h"
#include "anim/base/vec.h"
#include "platform/core/object.h"

class Component;
class SceneObject;
class World;

/// Placement of a scene object: local position, rotation and scale relative to its parent.
/// World values are derived on demand by walking up the parents.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) { localRotation_ = q; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { localRotation_ = Quat::Euler(e); }

    /// World position in metres.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    /// World rotation.
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    /// World scale, the product of the local scales (exact without rotated non-uniform scales).
    Vec3 lossyScale() const;
    void SetPositionAndRotation(Vec3 p, Quat q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f)); }

    /// Local point to world point.
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    /// Local direction to world direction (rotation only).
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }
    /// Moves by `delta` in world space.
    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    /// Turns about the local axes by Euler angles in degrees.
    void Rotate(Vec3 eulerDeg) { localRotation_ = localRotation_ * Quat::Euler(eulerDeg); }
    /// Turns to look at a world point, keeping up as close to `up` as it can.
    void LookAt(Vec3 target, Vec3 up = Vec3::Up()) { SetRotation(Quat::LookRotation(target - position(), up)); }

    Transform* parent() const;
    /// Moves under a new parent (null: to the scene root). With `worldPositionStays` the world
    /// placement is kept, otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }
    /// Finds a descendant by a path of child names separated by '/' ("Body/Chest/HandR").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

private:
    SceneObject& owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

/// Scene index of objects marked to survive scene loads.
inline constexpr int kPersistentScene = -1;

class SceneObject final : public Object {
public:
    Transform transform;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; components get enabled/disabled calls, and deactivation ends
    /// the routines of every component below.
    void SetActive(bool active);
    /// Physics layer, 0..31.
    int layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Build index of the scene the object belongs to (kPersistentScene when it survives loads).
    int scene() const;

    World& world() const { return world_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// First component of type T on this object or below it, depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// First component of type T on this object or above it.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* parentObject() const { return parent_; }

    /// Per-object unique id, stable for the run (used for deterministic ordering and traces).
    uint64_t id() const { return id_; }

    ~SceneObject() override;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    SceneObject(World& world, std::string name, uint64_t id);

    void AttachComponent(std::unique_ptr<Component> c);

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;  // owned
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t id_;
    int layer_ = 0;
    int scene_ = 0;  // meaningful on roots
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool keepPending_ = false;
    // The template this copy may be kept for reuse as (World::MarkReusable).
    std::shared_ptr<const void> reuseKind_;
};
