#pragma once
// Base of everything the world owns (scene objects and components), and checked references
// to them (and to the world's systems): a `Ref` reads as null once its object has been
// destroyed, never as a dangling pointer.

#include <memory>
#include <type_traits>

/// Shared liveness flag of one object; references hold it, the object clears it when it dies.
struct Liveness {
    bool alive = true;
};

class Object {
public:
    Object() : life_(std::make_shared<Liveness>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    const std::shared_ptr<Liveness>& liveness() const { return life_; }
    /// True from Destroy until the object is freed at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    friend class World;
    std::shared_ptr<Liveness> life_;
    bool destroyPending_ = false;
};

/// The liveness flag that a reference to `p` follows: its own, or, for a narrow interface that
/// an object implements (one folder's seam that a component of a folder above fills), that
/// object's. Null for a null pointer.
template <class T>
std::shared_ptr<Liveness> LivenessOf(T* p) {
    if (!p) return nullptr;
    if constexpr (requires { p->liveness(); }) {
        return p->liveness();
    } else {
        static_assert(std::is_polymorphic_v<T>, "a Ref to an interface needs a virtual member");
        const auto* o = dynamic_cast<const Object*>(p);
        return o ? o->liveness() : nullptr;
    }
}

/// A checked reference: null once the object is destroyed. T is anything with the shared
/// `liveness()` flag (an Object or a WorldSystem), or an interface that an Object implements.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(LivenessOf(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.liveness() : nullptr) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    const std::shared_ptr<Liveness>& liveness() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Liveness> life_;
};
