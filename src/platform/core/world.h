#pragma once
// The world: every scene object and component of a run, frame timing, the shared random
// generator, routines, delayed calls, the trace, and the frame loop that calls them all.
//
// Systems (physics, tweens, scenes, services, render settings…) belong to one world and are
// found through it: `world.Get<PhysicsWorld>()`.
//
// The current world is the one whose frame, scene load or lifecycle call (a component added,
// enabled, activated or destroyed) is running; outside of those, the one most recently made
// that still exists. The static helpers (Time::, Random::, Log::, Physics::, Input::) read it,
// so two worlds stepped one after the other each see their own. No threads.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "anim/base/routine.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/trace.h"

/// An engine service stepped by the frame loop at fixed points (physics, tweens, the virtual
/// camera, scene loading), or a service the world's objects reach (the settings store, the
/// adverts). Systems are called in the order they were added. A system that objects look up
/// derives from FindableSystem (below) and is found with `world.Get<T>()`.
///
/// A system is in at most one world. Either may go first: a system destroyed before its world
/// leaves it; a world destroyed first frees its objects while its systems still run (so that
/// components let go of them), then forgets its systems. What keeps a system beyond one call
/// holds a `Ref` to it, which reads as null once the system is gone.
class WorldSystem {
public:
    WorldSystem() = default;
    WorldSystem(const WorldSystem&) = delete;
    WorldSystem& operator=(const WorldSystem&) = delete;
    /// Leaves its world, if that still exists.
    virtual ~WorldSystem();

    /// The world this system was added to; null before AddSystem and once that world is gone.
    World* world() const { return world_; }
    /// Cleared when the system is destroyed; what `Ref` checks.
    const std::shared_ptr<Liveness>& liveness() const { return life_; }

    /// Before anything else in the frame (input).
    virtual void BeginFrame() {}
    /// After the FixedUpdates of one physics step: step the simulation, deliver contacts.
    virtual void PhysicsStep(float /*dt*/) {}
    /// After routines and delayed calls, with the frame's scaled time (tweens).
    virtual void FrameUpdate(float /*dt*/) {}
    /// After the LateUpdates.
    virtual void LateFrame() {}
    /// After destruction at the end of the frame (scene activation).
    virtual void EndFrame() {}
    /// An object is about to be freed (its components are already destroyed).
    virtual void ObjectDestroyed(SceneObject&) {}
    /// An object's layer or active state changed.
    virtual void ObjectChanged(SceneObject&) {}

private:
    friend class World;
    template <class K>
    friend class FindableSystem;
    World* world_ = nullptr;
    std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
    int key_ = 0;  // slot of the systems found as one kind, 0 for none
};

namespace world_detail {
/// Kinds of findable systems a program may have.
inline constexpr int kMaxSystemKinds = 32;
/// Numbers the next kind (1, 2, …); stops the program past kMaxSystemKinds.
int NewSystemKind();
/// The slot of the systems found as K, numbered on first use.
template <class K>
int SystemKind() {
    static const int kind = NewSystemKind();
    return kind;
}
/// The same number, read as one load by World::Get. It is set before main; a lookup made
/// earlier still (from another static's initialiser) reads 0, an empty slot.
template <class K>
inline const int kSystemKind = SystemKind<K>();

/// Types of singleton components a program may have, and their slots (as for systems).
inline constexpr int kMaxSingletonKinds = 32;
int NewSingletonKind();
template <class T>
int SingletonKind() {
    static const int kind = NewSingletonKind();
    return kind;
}
}  // namespace world_detail

/// Base of a system that `world.Get<K>()` finds: K derives from FindableSystem<K>. When K is an
/// interface (AdService), every kind of it is found as K.
///
///   class Tweens final : public FindableSystem<Tweens> { … };
///   world.AddSystem(&tweens);
///   if (Tweens* t = world.Get<Tweens>()) …
template <class K>
class FindableSystem : public WorldSystem {
private:
    friend K;  // only K may be found as K
    FindableSystem() { key_ = world_detail::SystemKind<K>(); }
};

struct WorldConfig {
    uint64_t seed = 1;
    float fixedDeltaTime = 0.02f;
    /// Largest real frame step accepted; longer frames (a hitch, a debugger stop) are clamped
    /// to it so that the physics does not try to catch up in one go.
    float maximumDeltaTime = 0.1f;
};

/// Systems are not owned by the world. Destroying the world destroys every object first, with
/// its calls, while the systems still run; then the systems are left without a world.
class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world (see the top of this file); Current() asserts that one exists.
    static World& Current();
    static World* CurrentOrNull();

    /// Makes a world the current one for the life of the guard (guards nest). The world's own
    /// frame, loads and lifecycle calls hold one; so does code that calls into a world's objects
    /// from outside them.
    class Scope {
    public:
        explicit Scope(World& w);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* previous_;
    };

    // ---- objects ---------------------------------------------------------------------------
    /// Makes a new active object at the root of the current scene (or under `parent`, keeping
    /// local values at zero). Components added to it are created at once.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Destroys at the end of this frame (or after `delay` seconds of scaled time).
    void Destroy(SceneObject* o, float delay = 0);
    void Destroy(Component* c, float delay = 0);
    /// Destroys now. Careful: not from inside a walk of the object's own lists.
    void DestroyImmediate(SceneObject* o);
    void DestroyImmediate(Component* c);
    /// Marks a root object (or the root of a child) to survive scene loads.
    void DontDestroyOnLoad(SceneObject* o);
    /// Root objects in order (persistent ones included).
    const std::vector<SceneObject*>& roots() const { return roots_; }
    /// First active component of type T, searching roots in order, depth first.
    template <class T>
    T* FindFirst() const;
    /// Every component of type T on active objects.
    template <class T>
    void FindAll(std::vector<T*>& out, bool includeInactive = false) const;
    /// First active object with this name (depth first from the roots).
    SceneObject* FindObject(std::string_view name) const;
    /// First active object with this tag.
    SceneObject* FindWithTag(std::string_view tag) const;

    // ---- copies kept for reuse ---------------------------------------------------------------
    // Objects spawned and gone by the dozen (coins) are kept, deactivated, and taken again in
    // place of building new copies: nothing is allocated for them once the first are made. A
    // copy taken again is as a new one: new ids, joining the active scene and the end of its
    // siblings, each component started again and told Reused() before it is activated.
    /// Lets Recycle keep `o` for a later TakeKept of `kind` (the template it is a copy of,
    /// held while copies of it are kept).
    void MarkReusable(SceneObject& o, std::shared_ptr<const void> kind);
    /// The end of a copy's use: at the end of this frame one made reusable is deactivated and
    /// kept; any other object is destroyed then.
    void Recycle(SceneObject* o);
    /// A kept copy of `kind` under `parent` (null: a root), renewed, still inactive; null when
    /// none is kept.
    SceneObject* TakeKept(const void* kind, SceneObject* parent);

    // ---- batches: trees built from data wake only once complete ---------------------------
    /// While a batch is open, new components are not woken; objects are collected.
    void BeginBatch();
    /// Wakes everything made since BeginBatch (Awake, OnEnable), parents first.
    void CommitBatch();
    /// Frees everything made since BeginBatch without any calls (a failed load).
    void AbortBatch();
    bool inBatch() const { return batchDepth_ > 0; }

    // ---- scenes ----------------------------------------------------------------------------
    /// Build index that new root objects join.
    int activeScene() const { return activeScene_; }
    void SetActiveScene(int index) { activeScene_ = index; }
    /// Destroys every root object not marked to survive (at once, with OnDisable/OnDestroy).
    void UnloadSceneObjects();

    // ---- routines and delayed calls ---------------------------------------------------------
    RoutineRunner& routines() { return routines_; }
    void InvokeLater(Component& c, const MethodInfo& m, float delay);
    void CancelInvokes(const Component& c);
    bool HasInvokes(const Component& c) const;

    // ---- frame -----------------------------------------------------------------------------
    /// Runs one whole frame of `realDt` real seconds (see the order in world.cpp).
    void Frame(float realDt);
    /// Adds a system after the others (taking it out of another world it was in).
    void AddSystem(WorldSystem* s);
    void RemoveSystem(WorldSystem* s);
    const std::vector<WorldSystem*>& systems() const { return systems_; }
    /// The system of kind K in this world (the first added, when there are several), or null.
    /// One read, cheap enough for every frame. The pointer is good while that system is in
    /// this world: it is not found once it is removed or destroyed. What keeps it beyond one
    /// call holds a `Ref<K>`.
    template <class K>
    K* Get() const {
        static_assert(std::is_base_of_v<FindableSystem<K>, K>, "Get<K> finds systems deriving from FindableSystem<K>");
        return static_cast<K*>(found_[static_cast<size_t>(world_detail::kSystemKind<K>)]);
    }

    struct TimeState {
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
        double time = 0, unscaledTime = 0, fixedTime = 0;
        float fixedDeltaTime = 0.02f, maximumDeltaTime = 0.1f;
        float fixedAccumulator = 0;
        uint64_t frameCount = 0;
        int targetFrameRate = -1;
        bool inFixedStep = false;
    };
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    RandomGenerator& random() { return random_; }

    // ---- singletons --------------------------------------------------------------------------
    /// The singleton of type T in this world (see Singleton below), or null once it is gone.
    /// T is a component, or an interface that a component implements (a folder's seam).
    template <class T>
    T* SingletonOf() const {
        const SingletonSlot& slot = singletons_[static_cast<size_t>(world_detail::SingletonKind<T>())];
        return slot.life && slot.life->alive ? static_cast<T*>(slot.object) : nullptr;
    }
    /// Makes `self` this world's singleton of type T, unless another one lives: then `self`
    /// destroys its own object at once. True when `self` is the one.
    template <class T>
    bool ClaimSingleton(T* self);
    /// Makes `p` this world's singleton of type T in place of any other.
    template <class T>
    void SetSingleton(T* p) {
        SingletonSlot& slot = singletons_[static_cast<size_t>(world_detail::SingletonKind<T>())];
        slot.object = p;
        slot.life = LivenessOf(p);
    }

    // ---- layers ------------------------------------------------------------------------------
    /// Layer names 0..31, from project data ("" where unnamed).
    const std::array<std::string, 32>& layerNames() const { return layerNames_; }
    void SetLayerNames(const std::array<std::string, 32>& names) { layerNames_ = names; }
    /// Index of a named layer, or -1.
    int NameToLayer(std::string_view name) const;

    // ---- trace -------------------------------------------------------------------------------
    Trace& trace() { return trace_; }
    /// Writes a trace line stamped with the current frame and game time. The fields become
    /// JSON only when the trace is open.
    void TraceEvent(std::string_view type, const TraceFields& fields = {});

    /// Number of live scene objects.
    size_t objectCount() const { return objectCount_; }
    /// Grows whenever the tree changes shape: an object made, destroyed, moved to another parent
    /// or reordered among its siblings, a component added or destroyed. What keeps lookups into
    /// the tree (the UI's layout) compares it to know when to look again.
    uint64_t structureVersion() const { return structureVersion_; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct DelayedCall {
        Ref<Component> target;
        const MethodInfo* method;
        float timeLeft;
        uint64_t frameQueued;
    };
    struct DelayedDestroy {
        Ref<Object> target;
        float timeLeft;
    };

    void RegisterComponent(Component& c);
    void WakeComponent(Component& c);
    void SetEnabledState(Component& c, bool on);
    void PropagateActive(SceneObject& o, bool parentActive);
    void RunStarts();
    void FlushDestroy();
    void DestroyNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void DisableForDestroy(SceneObject& o);
    void CallOnDestroy(SceneObject& o);
    void Bury(SceneObject& o);
    void FreeGraveyard();
    void ListRemove(Component& c);
    void CompactLists();
    void NotifyChanged(SceneObject& o);
    void RemoveRoot(SceneObject& o);
    void AddRoot(SceneObject& o);

    WorldConfig config_;
    TimeState time_;
    RandomGenerator random_;
    RoutineRunner routines_;
    Trace trace_;
    std::array<std::string, 32> layerNames_;
    std::vector<WorldSystem*> systems_;
    std::array<WorldSystem*, world_detail::kMaxSystemKinds> found_{};  // by kind
    // A singleton as the T* it was set as, and the liveness of the object behind it.
    struct SingletonSlot {
        void* object = nullptr;
        std::shared_ptr<Liveness> life;
    };
    std::array<SingletonSlot, world_detail::kMaxSingletonKinds> singletons_;  // by kind

    std::vector<SceneObject*> roots_;
    std::array<std::vector<Component*>, 3> lists_;  // FixedUpdate, Update, LateUpdate
    bool listsDirty_ = false;
    std::vector<Component*> pendingStart_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<DelayedCall> delayedCalls_;
    struct KeptCopy {
        Ref<SceneObject> object;
        std::shared_ptr<const void> kind;
    };
    std::vector<KeptCopy> kept_;  // inactive, for TakeKept
    void Keep(SceneObject& o);
    void Renew(SceneObject& o);
    std::vector<SceneObject*> graveyard_;  // freed at the end of the frame
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<SceneObject*> batchObjects_;
    std::vector<Component*> batchComponents_;
    int batchDepth_ = 0;
    int activeScene_ = 0;
    uint64_t nextId_ = 1;
    uint64_t structureVersion_ = 1;
    size_t objectCount_ = 0;
    bool destroying_ = false;
};

template <class T>
T* World::FindFirst() const {
    for (SceneObject* r : roots_)
        if (T* t = r->GetComponentInChildren<T>(false)) return t;
    return nullptr;
}

template <class T>
void World::FindAll(std::vector<T*>& out, bool includeInactive) const {
    for (SceneObject* r : roots_) r->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
bool World::ClaimSingleton(T* self) {
    T* held = SingletonOf<T>();
    if (held && held != self) {
        DestroyImmediate(&self->object());
        return false;
    }
    SetSingleton(self);
    return true;
}

/// The one of type T in each world, for the managers the game is built around and the seams
/// they fill: `static inline Singleton<T> Instance;` in the class and this in its Awake:
///   if (!ClaimSingleton(Instance, this)) return;   // a second one destroys its own object
/// or, for a seam a component implements, `Seam::Current = this;` (a later one takes over).
/// It reads the current world's (see the top of this file), so each world has its own; null
/// when that world has none or it was destroyed.
template <class T>
class Singleton {
public:
    T* get() const {
        World* w = World::CurrentOrNull();
        return w ? w->SingletonOf<T>() : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Makes `p` the singleton of its own world (the world of the component it is, or that
    /// implements it) in place of any other.
    Singleton& operator=(T* p) {
        if (World* w = WorldOf(p)) w->SetSingleton(p);
        return *this;
    }

private:
    static World* WorldOf(T* p) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return p ? &p->world() : nullptr;
        } else {
            auto* c = dynamic_cast<Component*>(p);
            return c ? &c->world() : nullptr;
        }
    }
};

template <class T>
bool ClaimSingleton(Singleton<T>& /*instance*/, T* self) {
    return self->world().ClaimSingleton(self);
}
