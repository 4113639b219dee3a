/*
 * Makes tweens and steers them through handles that hold a slot number and a generation instead of
 * the tween itself. The factories wrap a getter, a setter and a goal in a plugin and pass it to
 * Make, which finds the tween system of the target's world, takes a slot there and ties the tween
 * to the target. Steering calls look the slot up through core(), which yields null once the
 * generation has moved on, so a call on an ended tween falls through without effect. The setters
 * return the handle they were called on, for chaining.
 */
#include "platform/tween/tween.h"

#include "platform/core/log.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tween_plugins.h"

using namespace tween_detail;

// Takes the slot's generation at once, while the slot still belongs to this tween. Ending a tween
// raises that number, so the handle cannot reach a later tween that reuses the slot.
Tween::Tween(Tweens* sys, uint32_t slot) : sys_(sys), slot_(slot), gen_(sys->GenerationOf(slot)) {}

namespace {
// The world a tween's target lives in; the current one for other targets and none.
World* WorldOf(Object* target) {
    // A null target passes through both casts as null and so reaches the current world below.
    if (auto* so = dynamic_cast<SceneObject*>(target)) return &so->world();
    if (auto* comp = dynamic_cast<Component*>(target)) return &comp->world();
    return World::CurrentOrNull();
}
}  // namespace

Tween Tween::Make(std::unique_ptr<TweenPlugin> plugin, float duration, Object* target) {
    World* world = WorldOf(target);
    Tweens* sys = world ? world->Get<Tweens>() : nullptr;
    if (!sys) {
        // The empty handle returned here still takes chained setters: each finds no core and
        // returns.
        Log::Warning("Tween: the target's world has no tween system; the tween does nothing");
        return {};
    }
    Tween t(sys, sys->Make(std::move(plugin), duration));
    // Tweens made without a target are not tied to any object until the caller adds SetTarget.
    if (target) t.SetTarget(target);
    return t;
}

// ---- steering ------------------------------------------------------------------------------------

bool Tween::IsPlaying() const {
    const TweenCore* c = core();
    // The frame update sets a delay that has run out to exactly 0, so this turns true in the frame
    // that starts the tween.
    return c && !c->paused && c->delayLeft <= 0;
}

void Tween::Kill(bool complete) {
    if (core()) sys_->Kill(slot_, complete);
}

void Tween::Pause() {
    // The frame update skips a paused tween before it counts down the delay, so a pending delay
    // stands still as well.
    if (TweenCore* c = core()) c->paused = true;
}

void Tween::Play() {
    if (TweenCore* c = core()) c->paused = false;
}

float Tween::Duration() const {
    const TweenCore* c = core();
    return c ? c->duration : 0;
}

float Tween::Elapsed() const {
    const TweenCore* c = core();
    return c ? static_cast<float>(c->elapsed) : 0;
}

int Tween::CompletedLoops() const {
    const TweenCore* c = core();
    return c ? c->completedLoops : 0;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenCore* c = core()) c->ease = ease;
    return *this;
}

// Stores any negative count as -1 and raises 0 to 1. A sequence may take -1 while its duration is
// still 0, because items added later lengthen it.
Tween& Tween::SetLoops(int loops, LoopType type) {
    TweenCore* c = core();
    if (!c) return *this;
    // A sequence takes a child's total length into its own duration when the child joins; a later
    // change of loops would no longer match that length.
    if (c->started || c->nested) {
        Log::Warning("Tween: loops can only be set before the tween starts or joins a sequence");
        return *this;
    }
    // A timeline of no length cannot loop for ever: it plays once.
    c->loops = loops < 0 ? (c->duration > 0 || c->sequence ? -1 : 1) : std::max(1, loops);
    c->loopType = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    TweenCore* c = core();
    // Nesting has already turned the delay into the child's offset in its sequence, so a delay set
    // after that is ignored, as is one set after the start. Negative delays count as 0.
    if (c && !c->started && !c->nested) c->delayLeft = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetTarget(Ref<Object> target) {
    if (TweenCore* c = core()) {
        // Read before the move below, which may leave the reference empty. For a component, its
        // scene object is kept too, so that the destroy check can walk up the parents.
        Object* o = target.get();
        if (auto* so = dynamic_cast<SceneObject*>(o)) c->targetObject = so;
        else if (auto* comp = dynamic_cast<Component*>(o)) c->targetObject = &comp->object();
        else c->targetObject.reset();
        c->target = std::move(target);
        // Tells a tween whose target has been destroyed from one that had none, as both read a
        // null target. A null passed in therefore ends the tween at its next update, which is why
        // Make calls this for real targets only.
        c->hasTarget = true;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    // There is room for one function per event; setting another replaces it.
    if (TweenCore* c = core()) c->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (TweenCore* c = core()) c->onStepComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenCore* c = core()) c->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
    if (TweenCore* c = core()) c->onKill = std::move(fn);
    return *this;
}

// ---- values --------------------------------------------------------------------------------------

Tween Tween::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return Make(std::make_unique<ValuePlugin<float>>(std::move(get), std::move(set), end), duration, nullptr);
}

Tween Tween::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
    return Make(std::make_unique<ValuePlugin<Vec3>>(std::move(get), std::move(set), end), duration, nullptr);
}

Tween Tween::To(std::function<Rgba()> get, std::function<void(Rgba)> set, Rgba end, float duration) {
    return Make(std::make_unique<ValuePlugin<Rgba>>(std::move(get), std::move(set), end), duration, nullptr);
}

Tween Tween::Color(std::function<Rgba()> get, std::function<void(Rgba)> set, Rgba end, float duration) {
    return To(std::move(get), std::move(set), end, duration);
}

Tween Tween::Fade(std::function<Rgba()> get, std::function<void(Rgba)> set, float endAlpha, float duration) {
    return Make(std::make_unique<AlphaPlugin>(std::move(get), std::move(set), endAlpha), duration, nullptr);
}

// ---- transforms ----------------------------------------------------------------------------------

namespace {
// The transform lives as long as its scene object, which the tween is tied to, so the
// functions may hold it by pointer.
std::function<Vec3()> GetPosition(Transform& t) {
    return [p = &t] { return p->position(); };
}
std::function<void(Vec3)> SetPosition(Transform& t) {
    return [p = &t](Vec3 v) { p->SetPosition(v); };
}
std::function<Vec3()> GetLocalPosition(Transform& t) {
    return [p = &t] { return p->localPosition(); };
}
std::function<void(Vec3)> SetLocalPosition(Transform& t) {
    return [p = &t](Vec3 v) { p->SetLocalPosition(v); };
}
std::function<Vec3()> GetLocalScale(Transform& t) {
    return [p = &t] { return p->localScale(); };
}
std::function<void(Vec3)> SetLocalScale(Transform& t) {
    return [p = &t](Vec3 v) { p->SetLocalScale(v); };
}
}  // namespace

Tween Tween::Move(Transform& t, Vec3 end, float duration) {
    // The scene object passed last decides both the world whose system plays the tween and the
    // lifetime it is tied to.
    return Make(std::make_unique<ValuePlugin<Vec3>>(GetPosition(t), SetPosition(t), end), duration, &t.object());
}
Tween Tween::MoveX(Transform& t, float end, float duration) {
    // Writes x alone, so tweens on the other axes of the same transform can run alongside.
    return Make(std::make_unique<AxisPlugin>(GetPosition(t), SetPosition(t), 0, end), duration, &t.object());
}
Tween Tween::MoveY(Transform& t, float end, float duration) {
    return Make(std::make_unique<AxisPlugin>(GetPosition(t), SetPosition(t), 1, end), duration, &t.object());
}
Tween Tween::MoveZ(Transform& t, float end, float duration) {
    return Make(std::make_unique<AxisPlugin>(GetPosition(t), SetPosition(t), 2, end), duration, &t.object());
}
Tween Tween::LocalMove(Transform& t, Vec3 end, float duration) {
    return Make(std::make_unique<ValuePlugin<Vec3>>(GetLocalPosition(t), SetLocalPosition(t), end), duration,
                &t.object());
}
Tween Tween::LocalMoveX(Transform& t, float end, float duration) {
    return Make(std::make_unique<AxisPlugin>(GetLocalPosition(t), SetLocalPosition(t), 0, end), duration, &t.object());
}
Tween Tween::LocalMoveY(Transform& t, float end, float duration) {
    return Make(std::make_unique<AxisPlugin>(GetLocalPosition(t), SetLocalPosition(t), 1, end), duration, &t.object());
}
Tween Tween::LocalMoveZ(Transform& t, float end, float duration) {
    return Make(std::make_unique<AxisPlugin>(GetLocalPosition(t), SetLocalPosition(t), 2, end), duration, &t.object());
}

Tween Tween::Scale(Transform& t, Vec3 end, float duration) {
    return Make(std::make_unique<ValuePlugin<Vec3>>(GetLocalScale(t), SetLocalScale(t), end), duration, &t.object());
}
Tween Tween::Scale(Transform& t, float uniformEnd, float duration) {
    // An end of 1.1 becomes (1.1, 1.1, 1.1), whatever the proportions at the start.
    return Scale(t, Vec3{uniformEnd, uniformEnd, uniformEnd}, duration);
}

Tween Tween::Rotate(Transform& t, Vec3 endEuler, float duration) {
    // The getter is called once, at startup, where its rotation is turned into angles; later steps
    // work from those angles and do not read the transform again.
    return Make(std::make_unique<EulerPlugin>([p = &t] { return p->rotation(); },
                                              [p = &t](Quat q) { p->SetRotation(q); }, endEuler),
                duration, &t.object());
}
Tween Tween::LocalRotate(Transform& t, Vec3 endEuler, float duration) {
    return Make(std::make_unique<EulerPlugin>([p = &t] { return p->localRotation(); },
                                              [p = &t](Quat q) { p->SetLocalRotation(q); }, endEuler),
                duration, &t.object());
}

Tween Tween::PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    // The duration goes in twice: the plugin derives its number of swings from it, and the system
    // uses it as the loop length. Both must be the same for vibrato to mean swings per second.
    return Make(std::make_unique<PunchPlugin>(GetLocalScale(t), SetLocalScale(t), punch, duration, vibrato, elasticity),
                duration, &t.object());
}
