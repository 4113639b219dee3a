#include "platform/core/world.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/type_registry.h"

namespace {
// Every live world in the order made; the last is current outside every world's calls.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
// The world whose call is running (innermost Scope), or null.
World* g_running = nullptr;
// Sums of float frame steps drift by a few ulps; a timer due within this much is due.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

World::World(WorldConfig config) : config_(config), random_(config.seed) {
    time_.fixedDeltaTime = config.fixedDeltaTime;
    time_.maximumDeltaTime = config.maximumDeltaTime;
    LiveWorlds().push_back(this);
    roots_.reserve(256);
    for (auto& l : lists_) l.reserve(256);
}

World::~World() {
    {
        // Every object is destroyed with its calls, so components can let go of what they hold.
        Scope scope(*this);
        while (!roots_.empty()) DestroyNow(*roots_.back());
        FreeGraveyard();
    }
    for (WorldSystem* s : systems_) s->world_ = nullptr;
    systems_.clear();
    found_.fill(nullptr);
    std::erase(LiveWorlds(), this);
}

World::Scope::Scope(World& w) : previous_(g_running) { g_running = &w; }
World::Scope::~Scope() { g_running = previous_; }

namespace {
int NextKind(int& kinds, int most, const char* what) {
    if (kinds + 1 >= most) {
        // A fixed table keeps a lookup to one read; a program with more kinds raises the limit.
        std::fprintf(stderr, "world: more kinds of %s than the %d the world has slots for\n", what, most - 1);
        std::abort();
    }
    return ++kinds;
}
}  // namespace

int world_detail::NewSystemKind() {
    static int kinds = 0;
    return NextKind(kinds, kMaxSystemKinds, "findable systems");
}

int world_detail::NewSingletonKind() {
    static int kinds = 0;
    return NextKind(kinds, kMaxSingletonKinds, "singletons");
}

WorldSystem::~WorldSystem() {
    if (world_) world_->RemoveSystem(this);
    life_->alive = false;
}

World& World::Current() {
    World* w = CurrentOrNull();
    assert(w && "no world exists");
    return *w;
}

World* World::CurrentOrNull() {
    if (g_running) return g_running;
    return LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}

// ---- objects ---------------------------------------------------------------------------------

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    auto* o = new SceneObject(*this, std::move(name), nextId_++);
    objectCount_++;
    structureVersion_++;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        o->scene_ = activeScene_;
        AddRoot(*o);
    }
    if (batchDepth_ > 0) batchObjects_.push_back(o);
    return o;
}

void World::AddRoot(SceneObject& o) { roots_.push_back(&o); }

void World::RemoveRoot(SceneObject& o) {
    auto it = std::find(roots_.begin(), roots_.end(), &o);
    if (it != roots_.end()) roots_.erase(it);
}

void World::DontDestroyOnLoad(SceneObject* o) {
    if (!o) return;
    SceneObject* root = o;
    while (root->parent_) root = root->parent_;
    root->scene_ = kPersistentScene;
}

namespace {
// Depth first from the roots, in child order, over active objects only.
template <class Pred>
SceneObject* FindActive(const std::vector<SceneObject*>& roots, Pred pred) {
    std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (pred(*o)) return o;
        const auto& children = o->children();
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return nullptr;
}
}  // namespace

SceneObject* World::FindObject(std::string_view name) const {
    return FindActive(roots_, [name](const SceneObject& o) { return o.name() == name; });
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    return FindActive(roots_, [tag](const SceneObject& o) { return o.tag() == tag; });
}

// ---- components ------------------------------------------------------------------------------

void World::RegisterComponent(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (c.moments_ & (1 << k)) {
            c.listIndex_[k] = static_cast<int32_t>(lists_[k].size());
            lists_[k].push_back(&c);
        }
    }
    if (batchDepth_ > 0) {
        batchComponents_.push_back(&c);
        return;
    }
    if (c.object_->activeInHierarchy_) {
        Scope scope(*this);
        WakeComponent(c);
    }
}

void World::WakeComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        if (c.destroyed_) return;
    }
    if (c.enabled_ && c.object_->activeInHierarchy_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
        if (c.destroyed_) return;
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.push_back(&c);
        }
    }
}

void World::SetEnabledState(Component& c, bool on) {
    if (c.enabled_ == on || c.destroyed_) return;
    c.enabled_ = on;
    if (batchDepth_ > 0 || !c.object_->activeInHierarchy_) return;
    Scope scope(*this);
    if (on) {
        WakeComponent(c);
    } else if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

void World::PropagateActive(SceneObject& o, bool parentActive) {
    bool now = parentActive && o.activeSelf_;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    Ref<SceneObject> keep(&o);
    Scope scope(*this);
    if (batchDepth_ == 0) {
        // Callbacks may add components or destroy the object: index, and check as we go.
        for (size_t i = 0; i < o.components_.size() && keep; ++i) {
            Component& c = *o.components_[i];
            if (now) {
                WakeComponent(c);
            } else {
                if (c.enabledCalled_) {
                    c.enabledCalled_ = false;
                    c.OnDisable();
                }
                routines_.StopAll(c.routines_);
            }
        }
    }
    if (!keep) return;
    NotifyChanged(o);
    for (size_t i = 0; i < o.children_.size() && keep; ++i) PropagateActive(*o.children_[i], now);
}

void World::NotifyChanged(SceneObject& o) {
    for (WorldSystem* s : systems_) s->ObjectChanged(o);
}

void World::RunStarts() {
    // Start may make new components; those queued now start in this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    pendingStart_.clear();
}

void World::ListRemove(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (c.listIndex_[k] >= 0) {
            lists_[k][static_cast<size_t>(c.listIndex_[k])] = nullptr;
            c.listIndex_[k] = -1;
            listsDirty_ = true;
        }
    }
    if (c.startQueued_) {
        std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
        c.startQueued_ = false;
    }
}

void World::CompactLists() {
    if (!listsDirty_) return;
    for (int k = 0; k < 3; ++k) {
        auto& l = lists_[k];
        size_t w = 0;
        for (Component* c : l) {
            if (!c) continue;
            c->listIndex_[k] = static_cast<int32_t>(w);
            l[w++] = c;
        }
        l.resize(w);
    }
    listsDirty_ = false;
}

// ---- destruction -----------------------------------------------------------------------------

void World::Destroy(SceneObject* o, float delay) {
    if (!o || o->destroyPending_) return;
    if (delay > 0) {
        delayedDestroy_.push_back({Ref<Object>(o), delay});
        return;
    }
    o->destroyPending_ = true;
    pendingDestroy_.push_back(Ref<Object>(o));
}

void World::Destroy(Component* c, float delay) {
    if (!c || c->destroyPending_) return;
    if (delay > 0) {
        delayedDestroy_.push_back({Ref<Object>(c), delay});
        return;
    }
    c->destroyPending_ = true;
    pendingDestroy_.push_back(Ref<Object>(c));
}

void World::DestroyImmediate(SceneObject* o) {
    if (!o || !o->liveness()->alive) return;
    Scope scope(*this);
    DestroyNow(*o);
}

void World::DestroyImmediate(Component* c) {
    if (!c || !c->liveness()->alive || c->destroyed_) return;
    Scope scope(*this);
    DestroyComponentNow(*c);
}

void World::DisableForDestroy(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.OnDisable();
        }
        routines_.StopAll(c.routines_);
        CancelInvokes(c);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) DisableForDestroy(*o.children_[i]);
}

void World::CallOnDestroy(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        c.destroyed_ = true;
        if (c.awoken_) c.OnDestroy();
        routines_.StopAll(c.routines_);  // OnDestroy may have started one
    }
    for (size_t i = 0; i < o.children_.size(); ++i) CallOnDestroy(*o.children_[i]);
}

void World::Bury(SceneObject& o) {
    for (WorldSystem* s : systems_) s->ObjectDestroyed(o);
    for (auto& c : o.components_) {
        ListRemove(*c);
        c->MarkDead();
    }
    o.MarkDead();
    objectCount_--;
    for (SceneObject* child : o.children_) Bury(*child);
}

void World::DestroyNow(SceneObject& o) {
    if (o.destroying_) return;
    o.destroying_ = true;
    o.destroyPending_ = true;
    Ref<SceneObject> keep(&o);
    DisableForDestroy(o);
    CallOnDestroy(o);
    // Unlink first so that nothing reaches the object through the tree any more.
    structureVersion_++;
    if (o.parent_) {
        auto& sib = o.parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), &o));
        o.parent_ = nullptr;
    } else {
        RemoveRoot(o);
    }
    Bury(o);
    // The memory goes at the end of the frame: loops that hold a pointer stay safe until then.
    graveyard_.push_back(&o);
}

void World::DestroyComponentNow(Component& c) {
    SceneObject& o = *c.object_;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    routines_.StopAll(c.routines_);
    CancelInvokes(c);
    if (!c.destroyed_) {
        c.destroyed_ = true;
        if (c.awoken_) c.OnDestroy();
        routines_.StopAll(c.routines_);
    }
    ListRemove(c);
    c.MarkDead();
    structureVersion_++;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (o.components_[i].get() == &c) {
            componentGraveyard_.push_back(std::move(o.components_[i]));
            o.components_.erase(o.components_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

// ---- copies kept for reuse -------------------------------------------------------------------

void World::MarkReusable(SceneObject& o, std::shared_ptr<const void> kind) { o.reuseKind_ = std::move(kind); }

void World::Recycle(SceneObject* o) {
    if (!o || o->destroyPending_ || o->keepPending_) return;
    if (!o->reuseKind_) {
        Destroy(o);
        return;
    }
    // In the same queue as the destroyed objects, so that everything leaves the physics in
    // the order it would if this one were destroyed.
    o->keepPending_ = true;
    pendingDestroy_.push_back(Ref<Object>(o));
}

void World::Keep(SceneObject& o) {
    o.keepPending_ = false;
    o.SetActive(false);
    kept_.push_back({Ref<SceneObject>(&o), o.reuseKind_});
}

SceneObject* World::TakeKept(const void* kind, SceneObject* parent) {
    for (size_t i = kept_.size(); i-- > 0;) {
        SceneObject* o = kept_[i].object.get();
        if (!o || o->destroyPending_) {
            kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (kept_[i].kind.get() != kind || o->parent_ != parent) continue;
        kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
        auto& siblings = parent ? parent->children_ : roots_;
        std::erase(siblings, o);
        siblings.push_back(o);
        if (!parent) o->scene_ = activeScene_;
        structureVersion_++;
        Renew(*o);
        return o;
    }
    return nullptr;
}

void World::Renew(SceneObject& o) {
    // Ids in the order a new copy's objects are made: parents first, children in order.
    o.id_ = nextId_++;
    for (auto& c : o.components_) {
        c->started_ = false;
        c->Reused();
    }
    for (SceneObject* child : o.children_) Renew(*child);
}

void World::FlushDestroy() {
    // OnDestroy may destroy more; those go in the same flush.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
        Object* target = pendingDestroy_[i].get();
        if (!target) continue;
        if (auto* o = dynamic_cast<SceneObject*>(target)) {
            if (o->keepPending_ && !o->destroyPending_) Keep(*o);
            else DestroyNow(*o);
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            if (!c->destroyed_) DestroyComponentNow(*c);
        }
    }
    pendingDestroy_.clear();
    FreeGraveyard();
}

void World::FreeGraveyard() {
    // Freeing runs component destructors, which must not touch the world.
    std::vector<SceneObject*> dead;
    dead.swap(graveyard_);
    for (SceneObject* o : dead) delete o;
    componentGraveyard_.clear();
}

void World::UnloadSceneObjects() {
    Scope scope(*this);
    for (size_t i = roots_.size(); i-- > 0;) {
        if (i >= roots_.size()) continue;
        SceneObject* r = roots_[i];
        if (r->scene_ != kPersistentScene) DestroyNow(*r);
    }
}

// ---- batches ---------------------------------------------------------------------------------

void World::BeginBatch() { batchDepth_++; }

void World::CommitBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    batchObjects_.clear();
    std::vector<Component*> comps;
    comps.swap(batchComponents_);
    // Objects were made parents first, and components in tree order; wake in that order.
    Scope scope(*this);
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs) {
        Component* c = r.get();
        if (c && c->object_->activeInHierarchy_ && !c->object_->destroyPending_) WakeComponent(*c);
    }
}

void World::AbortBatch() {
    if (batchDepth_ == 0) return;
    batchDepth_ = 0;
    batchComponents_.clear();
    std::vector<SceneObject*> objects;
    objects.swap(batchObjects_);
    // Free the trees without calls: nothing in them was ever woken. A tree's top is an object
    // whose parent is outside the batch; its children go with it.
    for (SceneObject* o : objects) {
        if (!o->liveness()->alive) continue;
        bool top = !o->parent_ || std::find(objects.begin(), objects.end(), o->parent_) == objects.end();
        if (!top) continue;
        structureVersion_++;
        if (o->parent_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::find(sib.begin(), sib.end(), o));
            o->parent_ = nullptr;
        } else {
            RemoveRoot(*o);
        }
        Bury(*o);
        graveyard_.push_back(o);
    }
}

// ---- delayed calls ---------------------------------------------------------------------------

void World::InvokeLater(Component& c, const MethodInfo& m, float delay) {
    delayedCalls_.push_back({Ref<Component>(&c), &m, delay, time_.frameCount});
}

void World::CancelInvokes(const Component& c) {
    for (auto& d : delayedCalls_)
        if (d.target.get() == &c) d.target.reset();
}

bool World::HasInvokes(const Component& c) const {
    for (auto& d : delayedCalls_)
        if (d.target.get() == &c) return true;
    return false;
}

void World::AddSystem(WorldSystem* s) {
    if (!s || s->world_ == this) return;
    if (s->world_) s->world_->RemoveSystem(s);
    s->world_ = this;
    systems_.push_back(s);
    WorldSystem*& slot = found_[static_cast<size_t>(s->key_)];
    if (s->key_ != 0 && !slot) slot = s;
}

void World::RemoveSystem(WorldSystem* s) {
    if (!s || s->world_ != this) return;
    std::erase(systems_, s);
    s->world_ = nullptr;
    WorldSystem*& slot = found_[static_cast<size_t>(s->key_)];
    if (s->key_ == 0 || slot != s) return;
    // Another system of the same kind, added later, is found from now on.
    slot = nullptr;
    for (WorldSystem* other : systems_)
        if (other->key_ == s->key_) {
            slot = other;
            break;
        }
}

int World::NameToLayer(std::string_view name) const {
    for (int i = 0; i < 32; ++i)
        if (!layerNames_[static_cast<size_t>(i)].empty() && layerNames_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

void World::TraceEvent(std::string_view type, const TraceFields& fields) {
    if (trace_.enabled()) trace_.Write(type, fields.ToJson(), time_.frameCount, time_.time);
}

// ---- the frame -------------------------------------------------------------------------------

// One frame, in this order:
//   1. input (systems' BeginFrame)
//   2. fixed steps: while the accumulated scaled time holds a step, pending Starts, every
//      FixedUpdate, then the physics step (kinematic moves, simulation, contact and trigger
//      events); deltaTime is the fixed step meanwhile
//   3. Start of components created or enabled since
//   4. Update
//   5. routines resume, delayed calls and delayed destroys count down, tweens advance
//   6. LateUpdate (the virtual camera follows here), then systems' LateFrame
//   7. destruction at the end of the frame, then systems' EndFrame (finished scene loads
//      are activated)
// Drawing (8) is the program's, after Frame returns.
void World::Frame(float realDt) {
    Scope scope(*this);
    TimeState& t = time_;
    t.frameCount++;
    routines_.SetFrame(t.frameCount);
    float unscaled = std::clamp(realDt, 0.0f, t.maximumDeltaTime);
    t.unscaledDeltaTime = unscaled;
    t.deltaTime = unscaled * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += unscaled;

    for (WorldSystem* s : systems_) s->BeginFrame();

    t.fixedAccumulator += t.deltaTime;
    while (t.fixedAccumulator + kTimeEpsilon >= t.fixedDeltaTime) {
        RunStarts();
        float frameDt = t.deltaTime;
        t.deltaTime = t.fixedDeltaTime;
        t.inFixedStep = true;
        auto& fixed = lists_[0];
        for (size_t i = 0; i < fixed.size(); ++i) {
            Component* c = fixed[i];
            if (c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
        }
        for (WorldSystem* s : systems_) s->PhysicsStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        t.deltaTime = frameDt;
        t.fixedTime += t.fixedDeltaTime;
        t.fixedAccumulator -= t.fixedDeltaTime;
    }

    RunStarts();
    auto& update = lists_[1];
    for (size_t i = 0; i < update.size(); ++i) {
        Component* c = update[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
    }

    routines_.Tick(t.frameCount, t.deltaTime);

    if (!delayedCalls_.empty()) {
        // Calls queued during this pass wait for the next frame.
        for (size_t i = 0; i < delayedCalls_.size(); ++i) {
            DelayedCall& d = delayedCalls_[i];
            if (!d.target || d.frameQueued >= t.frameCount) continue;
            d.timeLeft -= t.deltaTime;
            if (d.timeLeft > kTimeEpsilon) continue;
            Component* c = d.target.get();
            const MethodInfo* m = d.method;
            d.target.reset();
            m->Call(*c);
        }
        delayedCalls_.erase(
            std::remove_if(delayedCalls_.begin(), delayedCalls_.end(), [](const DelayedCall& d) { return !d.target; }),
            delayedCalls_.end());
    }
    if (!delayedDestroy_.empty()) {
        for (auto& d : delayedDestroy_) {
            if (!d.target) continue;
            d.timeLeft -= t.deltaTime;
            if (d.timeLeft > kTimeEpsilon) continue;
            Object* target = d.target.get();
            d.target.reset();
            if (auto* o = dynamic_cast<SceneObject*>(target)) Destroy(o);
            else if (auto* c = dynamic_cast<Component*>(target)) Destroy(c);
        }
        delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                             [](const DelayedDestroy& d) { return !d.target; }),
                              delayedDestroy_.end());
    }

    for (WorldSystem* s : systems_) s->FrameUpdate(t.deltaTime);

    auto& late = lists_[2];
    for (size_t i = 0; i < late.size(); ++i) {
        Component* c = late[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    for (WorldSystem* s : systems_) s->LateFrame();

    FlushDestroy();
    CompactLists();
    for (WorldSystem* s : systems_) s->EndFrame();
}
