/*
 * Turns the press and lift of the finger into a cycle of catching and flinging. A press enables
 * the trigger collider, and OnTriggerEnter then fills grabbedObjects and attachPoints, handing
 * each caught object a bobbing point parented to the field. A lift releases every object still
 * alive along the line from the field's centre, destroys the points and disables the collider.
 * Both ends go through Animate, which owns the single running sequence and keeps the collider, the
 * ring and open_ in step. Input is ignored in the main menu state, so the game-started event picks
 * up a finger that is already down.
 */
#include "characters/psychic_power.h"

#include <algorithm>

#include "characters/enemy.h"
#include "characters/grabable.h"
#include "characters/player.h"
#include "characters/throwable_object.h"
#include "flow/game_manager.h"
#include "platform/core/random.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"

namespace {
constexpr float kLiftHeight = 1.3f;  // m: a captured object floats at least this high
constexpr float kOpenScale = 4, kOpenAlpha = 0.17f, kOpenTime = 0.2f, kRingOpenScale = 0.12f;
constexpr float kBurstScale = 8, kBurstTime = 0.2f, kRingBurstScale = 2, kRingBurstTime = 0.4f;
constexpr float kBobMin = 0.1f, kBobMax = 0.17f;         // m above the capture height
constexpr float kBobTimeMin = 1.5f, kBobTimeMax = 2.5f;  // s per swing
constexpr float kCentreDistance = 0.00001f;              // m: closer than this there is no direction
}  // namespace

Vec3 SendOffDirection(Vec3 object, Vec3 centre) {
    const Vec3 d = object - centre;
    const float length = d.Length();
    // An offset of (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). The threshold keeps the
    // division away from zero, so an object at the centre gets no direction instead of an invalid
    // one.
    return length > kCentreDistance ? d / length : Vec3::Zero();
}

void PsychicPower::OnEnable() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    Ref<PsychicPower> self(this);
    // The callback holds a Ref and tests it, so an event that arrives after the component is gone
    // does nothing.
    startedToken_ = gm->OnGameStarted.Subscribe([self] {
        if (self) self->OnGameStarted();
    });
}

void PsychicPower::OnDisable() {
    if (GameManager* gm = GameManager::Instance.get()) gm->OnGameStarted.Unsubscribe(startedToken_);
    startedToken_ = 0;
}

void PsychicPower::OnGameStarted() {
    // A finger that went down in the main menu, where presses are ignored, opens the field now.
    if (Input::GetMouseButton(0)) OpenAnimation();
}

void PsychicPower::Update() {
    GameManager* gm = GameManager::Instance.get();
    // Without a game manager there is no menu to wait for, and input is handled straight away.
    if (gm && gm->state == GameManager::State::MainMenu) return;
    // The lift is handled before the press: when both fall in one frame, the old catch is flung
    // and the field ends up open.
    if (Input::GetMouseButtonUp(0)) Burst();
    if (Input::GetMouseButtonDown(0)) OpenAnimation();
}

void PsychicPower::FadeField(Sequence& s, float alpha, float duration) {
    Renderer* r = renderer.get();
    if (!r || !r->sharedMaterial()) return;
    // The tween holds the material weakly, so a running fade does not keep it alive; once it is
    // gone the getter returns black and the setter does nothing.
    std::weak_ptr<Material> weak = r->sharedMaterial();
    s.Join(Tween::Fade(
        [weak] {
            auto m = weak.lock();
            return m ? m->color() : Rgba::Black();
        },
        [weak](Rgba c) {
            if (auto m = weak.lock()) m->SetColor(c);
        },
        alpha, duration));
}

void PsychicPower::Animate(bool opening) {
    // One field animation at a time: the running one stops where it stands.
    animateSequence.Kill();
    animateSequence = Sequence::Create(world());
    const float time = opening ? kOpenTime : kBurstTime;
    if (Renderer* r = renderer.get())
        animateSequence.Join(Tween::Scale(r->transform(), opening ? kOpenScale : kBurstScale, time));
    FadeField(animateSequence, opening ? kOpenAlpha : 0, time);
    if (SpriteRenderer* ring = onde.get()) {
        Ref<SpriteRenderer> ringRef(ring);
        // Opening resets the ring to full alpha in zero time while it is hidden, so that the next
        // burst has something to fade from. On a burst it fades over 0.4 s, twice as long as the
        // field's own 0.2 s.
        animateSequence.Join(Tween::Fade([ringRef] { return ringRef ? ringRef->color : Rgba::Black(); },
                                         [ringRef](Rgba c) {
                                             if (ringRef) ringRef->color = c;
                                         },
                                         opening ? 1 : 0, opening ? 0 : kRingBurstTime));
        animateSequence.Join(Tween::Scale(ring->transform(), opening ? kRingOpenScale : kRingBurstScale,
                                          opening ? kOpenTime : kRingBurstTime));
    }
    animateSequence.SetTarget(Ref<Object>(&object()));
    animateSequence.Play();
    // Open: capturing, the ring hidden; burst: the ring shows (small, at full alpha) and widens out.
    if (Collider* c = collider.get()) c->SetEnabled(opening);
    if (SpriteRenderer* ring = onde.get()) ring->SetEnabled(!opening);
    open_ = opening;
}

void PsychicPower::OpenAnimation() {
    Animate(true);
    world().TraceEvent("psychic_open");
}

void PsychicPower::Burst() {
    // Traced before the release, which empties grabbedObjects; afterwards the count would read 0.
    world().TraceEvent("psychic_burst", {{"held", grabbedObjects.size()}});
    ReleaseObjects();
    Animate(false);
}

void PsychicPower::OnTriggerEnter(Collider& other) {
    Grabable* g = GrabableOf(other.object());
    // The field surrounds the player, who is grabbable too, so it must not catch its own owner.
    if (!g || dynamic_cast<Player*>(g)) return;
    // An object with several colliders can enter more than once; a second entry would give it a
    // second point and have it released twice.
    if (std::any_of(grabbedObjects.begin(), grabbedObjects.end(), [g](const Ref<Grabable>& h) { return h.get() == g; }))
        return;
    if (auto* enemy = dynamic_cast<Enemy*>(g)) {
        enemy->state = Character::State::Attached;
        enemy->AttachToPsychicPower();
    }
    if (auto* lid = dynamic_cast<ChestLid*>(g)) lid->Activate();

    SceneObject* point = world().CreateObject("PsychicPoint");
    attachPoints.emplace_back(point);
    const Vec3 at = other.transform().position();
    // An object caught at 0.4 m is lifted to 1.3 m, while one caught at 2 m stays at 2 m.
    const float h = std::max(at.y, kLiftHeight);
    point->transform.SetPosition({at.x, h, at.z});
    // Height and period are drawn anew for each capture, so objects held together do not bob in
    // unison.
    const float rise = Random::Range(kBobMin, kBobMax);
    const float swing = Random::Range(kBobTimeMin, kBobTimeMax);
    // The bob reads its start when it first runs, after the point has joined the field below:
    // it swings between the point's height in the field and h + rise.
    Tween::LocalMoveY(point->transform, h + rise, swing).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    // The point is placed in world space first and joins the field only now; from here on it
    // travels with the character.
    point->transform.SetParent(&transform(), true);
    g->psychicAttachPoint = point;
    // Kinematic, so that gravity and collisions do not pull the object away while it is held.
    if (Rigidbody* body = g->body()) body->isKinematic = true;
    grabbedObjects.emplace_back(g);
    if (GameManager* gm = GameManager::Instance.get()) gm->Vibrate(0.5f, 0.5f);
    world().TraceEvent("psychic_capture",
                       {{"what", [g] { return NameOf(*g); }}, {"height", h}, {"held", grabbedObjects.size()}});
}

void PsychicPower::ReleaseObjects() {
    const Vec3 centre = transform().position();
    // Copied: a release may run code that touches the field.
    std::vector<Ref<Grabable>> held = std::move(grabbedObjects);
    grabbedObjects.clear();
    for (auto& ref : held) {
        Grabable* g = ref.get();
        // An object may have been destroyed while it was held; its point is still removed by the
        // loop further down.
        if (!g) continue;
        const Vec3 direction = SendOffDirection(g->transform().position(), centre);
        // The link is cut before the release, so the object no longer refers to a point that is
        // about to be destroyed.
        g->psychicAttachPoint.reset();
        // With sendForce 2, the direction (0.6, 0, 0.8) is handed over as (1.2, 0, 1.6). Distance
        // from the centre does not change the strength, because the direction has unit length.
        g->Release(direction * sendForce);
    }
    for (auto& p : attachPoints)
        if (SceneObject* o = p.get()) world().Destroy(o);
    attachPoints.clear();
}

bool PsychicPower::Validate(std::string& error) const {
    // Only the capture volume is mandatory here; renderer and onde may stay unset, since FadeField
    // and Animate test them before use.
    if (!collider) {
        error = "collider: the psychic field needs its capture volume";
        return false;
    }
    if (!collider->isTrigger) {
        error = "collider: the psychic field's capture volume must be a trigger";
        return false;
    }
    return true;
}

void PsychicPower::Describe(TypeBuilder<PsychicPower>& type) {
    type.Doc(
            "The psychic field around the player's character: while the finger is down it lifts everything grabbable "
            "that enters it and flings it away when the finger lifts")
        .Field("sendForce", &PsychicPower::sendForce, "Strength factor of the fling", Range{0, 10000})
        .Field("renderer", &PsychicPower::renderer, "The field's visible shape (scaled, its material faded)")
        .Field("onde", &PsychicPower::onde, "The shock-wave ring shown when the field bursts")
        .Field("collider", &PsychicPower::collider, "The capture volume, a trigger", kRequired);
}
