#pragma once
// Components: the behaviour attached to scene objects. The world calls each one at the moments
// of its life, in this order:
//   Awake      when created (or when its object first becomes active)
//   OnEnable   when it becomes enabled and active in the hierarchy
//   Start      once, before its first FixedUpdate or Update
//   FixedUpdate every physics step (Time::deltaTime() is the step length there)
//   Update     every frame
//   LateUpdate every frame, after routines and tweens
//   OnDisable  when disabled or deactivated, and before OnDestroy
//   OnDestroy  when destroyed
// and, from the physics layer after each step, OnCollisionEnter and OnTriggerEnter.
// Only the moments a class overrides cost anything per frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "anim/base/routine.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

class MethodInfo;
class Collider;
struct Collision;
struct TypeInfo;
/// Fills in a type's registered description (type_registry.h).
template <class T>
class TypeBuilder;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const { return object_->transform; }
    World& world() const { return object_->world(); }
    const std::string& name() const { return object_->name(); }
    const std::string& tag() const { return object_->tag(); }
    bool CompareTag(std::string_view t) const { return object_->CompareTag(t); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

    /// Starts a routine owned by this component and runs its first step now. On an inactive
    /// object nothing starts (a warning says so) and the handle reads as ended.
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle h) const;

    /// Calls the operation registered under `method` (one without a parameter) after `delay`
    /// seconds of scaled time.
    void Invoke(std::string_view method, float delay);
    /// Cancels every pending Invoke of this component.
    void CancelInvoke();
    bool IsInvoking() const;

    /// The registered type of this component (null for types never registered).
    const TypeInfo* type() const { return type_; }

    template <class T>
    T* GetComponent() const {
        return object_->GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return object_->GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        return object_->GetComponentInParent<T>();
    }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// The copy this component is on is taken again from those kept for reuse (world.h), still
    /// inactive: forget what its last use left behind that a new copy would not have.
    virtual void Reused() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    /// Checks rules between designer fields of a component built from data, once its whole
    /// tree is complete (overrides applied, references resolved) and its fields have passed
    /// their own rules (type_registry.h), before anything wakes. Returns false with `error`
    /// naming the fields to reject the load as a whole.
    virtual bool Validate(std::string& /*error*/) const { return true; }

    /// Which moments a concrete type overrides (bit per moment), worked out when it is added.
    enum Moment : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };

protected:
    Component() = default;

private:
    friend class World;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    RoutineOwner routines_;
    int32_t listIndex_[3] = {-1, -1, -1};  // slots in the world's update lists
    uint8_t moments_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;
};

namespace detail {
template <class T>
constexpr uint8_t MomentsOf() {
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= Component::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= Component::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= Component::kLateUpdate;
    return m;
}
}  // namespace detail

/// The registered description of a type (null if it was never registered).
const TypeInfo* FindComponentType(const std::type_info& type);

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Component& base = *raw;
    base.type_ = FindComponentType(typeid(T));
    base.moments_ = detail::MomentsOf<T>();
    AttachComponent(std::move(c));
    return raw;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (SceneObject* child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (SceneObject* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}
