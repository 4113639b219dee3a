#include "characters/character.h"

#include <algorithm>
#include <array>

#include "characters/ragdoll.h"
#include "flow/game_manager.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"

namespace {
constexpr float kAttachedSqrDistance = 0.1f;  // m²: closer than this the body is on the hand
constexpr float kTransitSeconds = 0.15f;      // a released body passes through others this long
constexpr int kSlowFramesToGetUp = 30;
constexpr float kThrowWindUp = 0.2f;  // s, the wind-up and the follow-through each
constexpr float kThrowLift = 0.25f;   // upward share of a throw's direction
constexpr float kStandProbe = 2.0f;   // m above the body's point where the floor search starts
}  // namespace

const char* Character::StateName(State s) {
    for (auto& [value, name] : EnumNames<State>::kValues)
        if (value == s) return name;
    return "?";
}

std::string NameOf(const Grabable& g) {
    if (const auto* c = dynamic_cast<const Character*>(&g)) return c->TraceName();
    return g.object().name();
}

std::string Character::TraceName() const {
    const SceneObject* parent = object().parentObject();
    return parent ? parent->name() : object().name();
}

void Character::ChangeState(State s) {
    State from = state.value_;
    if (from == s) return;
    state.value_ = s;
    if (world().trace().enabled())
        world().TraceEvent("character_state", {{"who", TraceName()}, {"from", StateName(from)}, {"to", StateName(s)}});
    OnStateChanged(from, s);
}

// ---- the grab contract, carrying side ----------------------------------------------------------

void Character::AttachTo(SceneObject* pointToAttachTo) {
    StopRoutine(animationRoutine);  // an interrupted get-up stops with its pose blend
    // The bones ride stiffly with the body while it travels to the hand and go limp once it is
    // there: the travel jumps up to a metre a step, and a limp bone would be flung on by its
    // joint at that speed, the limbs scattered far from the hips.
    if (Ragdoll* r = ragdoll.get()) r->Toggle(false);
    if (Animator* a = anim.get()) a->SetEnabled(false);
    attachPoint = pointToAttachTo;
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
    StopRoutine(adjustPositionRoutine);
    adjustPositionRoutine = StartRoutine(AdjustPosition());
    OnAttach();
}

Routine Character::AdjustPosition() {
    ToggleCollisions(kTransitLayer);
    for (;;) {
        SceneObject* point = attachPoint.get();
        Rigidbody* body = rb.get();
        if (!point || !body) co_return;
        Vec3 own = transform().position();
        Vec3 target = point->transform.position();
        float q = (target - own).SqrLength();
        if (q <= kAttachedSqrDistance) {
            ToggleCollisions(0);
            if (Ragdoll* r = ragdoll.get()) r->Toggle(true);
            state = State::Attached;
            co_return;
        }
        // The squared distance used as a length: from 1 m away the body lands on the point.
        PlaceKinematic(*body, Vec3::MoveTowards(own, target, q));
        co_await WaitForNextFrame();
    }
}

void Character::SetGrabbedTransform() {
    if (state != State::Attached) return;
    SceneObject* point = attachPoint.get();
    Rigidbody* body = rb.get();
    if (!point || !body) return;
    // Kinematic moves only, effective at the next physics step: the limp bones under the body
    // follow it through their joints. Setting the object too would carry them along with it
    // on top of what their joints do, and they would drift ahead of a moving carrier.
    body->MovePosition(point->transform.position());
    body->MoveRotation(point->transform.rotation());
}

void Character::Release(Vec3 throwDirection) {
    state = State::Fallen;
    StopRoutine(adjustPositionRoutine);
    Ragdoll* r = ragdoll.get();
    if (r) r->Toggle(true);  // limp, even when let go on the way to the hand
    StartRoutine(TemporaryDisableCollisions(kGrabableLayer));
    if (Rigidbody* body = rb.get()) {
        body->isKinematic = false;
        // Thrown as one figure: the impulse moves the whole body, not the hips alone.
        if (r && r->initialized()) r->LetGo(*body, throwForce * throwDirection);
        else body->AddForce(throwForce * throwDirection, ForceMode::Impulse);
    }
    OnRelease();
}

Routine Character::TemporaryDisableCollisions(int finalLayer) {
    ToggleCollisions(kTransitLayer);
    co_await WaitForSeconds(kTransitSeconds);
    ToggleCollisions(0);
    object().SetLayer(finalLayer);
}

void Character::ToggleCollisions(int layerIndex) {
    Ragdoll* r = ragdoll.get();
    if (!r) return;
    for (auto& c : r->ragdollColliders)
        if (Collider* col = c.get()) col->object().SetLayer(layerIndex);
}

void Character::Drop() {
    state = State::Fallen;
    StopRoutine(adjustPositionRoutine);
    Ragdoll* r = ragdoll.get();
    if (r) r->Toggle(true);
    if (Rigidbody* body = rb.get()) {
        body->isKinematic = false;
        // The hips go on with the limp bones hanging from them, not from rest.
        if (r && r->initialized()) r->LetGo(*body, {});
    }
}

void Character::ActivateRagdoll() {
    if (Ragdoll* r = ragdoll.get()) r->Toggle(true);
    if (Animator* a = anim.get()) a->SetEnabled(false);
}

// ---- throw, pose blend, get-up -------------------------------------------------------------------

Routine Character::Throw(const std::vector<Ref<Rigidbody>>* parts, float forceMultiplier) {
    const float m = forceMultiplier;
    state = State::Throwing;
    RoutineHandle windUp = StartRoutine(Animate(preThrowPose.get(), LinearTo(kThrowWindUp), parts));
    co_await windUp;
    // Along the horizontal part of the movement root's facing, whatever its pitch, and up.
    const SceneObject* root = object().parentObject();
    Vec3 f = root ? root->transform.forward() : transform().forward();
    if (Grabable* g = grabbedObject.get()) g->Release({f.x * m, kThrowLift * m, f.z * m});
    RoutineHandle followThrough = StartRoutine(Animate(throwPose.get(), LinearTo(kThrowWindUp), parts));
    co_await followThrough;
    for (auto& p : *parts)
        if (Rigidbody* b = p.get()) b->isKinematic = false;
    state = State::Walking;
    grabbedObject.reset();
}

Routine Character::Animate(const Pose* pose, Curve curve, const std::vector<Ref<Rigidbody>>* parts) {
    if (!pose || curve.length() == 0) co_return;
    float elapsedTime = 0;
    const float duration = curve[curve.length() - 1].time;
    const size_t n = std::min(parts->size(), pose->size());
    // The start of the blend, in the routine's own frame for a body plan of usual size.
    constexpr size_t kInlineParts = 16;
    std::array<Vec3, kInlineParts> inlinePositions{};
    std::array<Quat, kInlineParts> inlineRotations{};
    std::vector<Vec3> morePositions(n > kInlineParts ? n : 0);
    std::vector<Quat> moreRotations(n > kInlineParts ? n : 0);
    Vec3* startPositions = n > kInlineParts ? morePositions.data() : inlinePositions.data();
    Quat* startRotations = n > kInlineParts ? moreRotations.data() : inlineRotations.data();
    for (size_t i = 0; i < n; ++i)
        if (Rigidbody* b = (*parts)[i].get()) {
            startPositions[i] = b->transform().localPosition();
            startRotations[i] = b->transform().localRotation();
        }
    while (elapsedTime < duration) {
        elapsedTime += Time::deltaTime();
        const float c = std::clamp(curve.Evaluate(elapsedTime), 0.0f, 1.0f);
        for (size_t i = 0; i < n; ++i) {
            Rigidbody* b = (*parts)[i].get();
            if (!b) continue;
            Transform& t = b->transform();
            t.SetLocalPosition(startPositions[i] + (pose->positions[i] - startPositions[i]) * c);
            t.SetLocalRotation(Quat::Nlerp(startRotations[i], pose->rotations[i], c));
        }
        co_await WaitForNextFrame();
    }
}

void Character::CheckSpeed(float sqrSpeed) {
    if (state != State::Fallen) return;
    if (GameManager* gm = GameManager::Instance.get(); gm && gm->gameIsOver) return;
    Rigidbody* body = rb.get();
    if (!body) return;
    if (body->velocity().SqrLength() < sqrSpeed) {
        if (++framesTooSlow >= kSlowFramesToGetUp) {
            StopRoutine(animationRoutine);
            animationRoutine = StartRoutine(GetUp());
        }
    } else {
        framesTooSlow = 0;
    }
}

void Character::StandBodyUp() {
    Vec3 p = transform().position();
    RaycastHit hit;
    // From above the hips down past the feet of a body lying on the floor.
    if (Physics::Raycast(p + Vec3{0, kStandProbe, 0}, Vec3::Down(), hit, 2 * kStandProbe, LayerMask::GetMask("Ground"),
                         QueryTriggers::Ignore))
        p.y = hit.point.y + standHeight;
    const SceneObject* root = object().parentObject();
    const Quat q = root ? root->transform.rotation() : Quat::Euler(0, transform().eulerAngles().y, 0);
    if (Rigidbody* body = rb.get()) PlaceKinematic(*body, p, q);
    else transform().SetPositionAndRotation(p, q);
}

// ---- data -----------------------------------------------------------------------------------------

bool Character::CheckUpperBodyPoses(const std::vector<Ref<Rigidbody>>& upperBodyParts, std::string& error) const {
    bool ok = true;
    for (auto [pose, field] : {std::pair{&grabPose, "grabPose"}, std::pair{&holdPose, "holdPose"},
                               std::pair{&preThrowPose, "preThrowPose"}, std::pair{&throwPose, "throwPose"}})
        ok = CheckPoseFits(*pose, field, upperBodyParts, "upperBodyParts", error) && ok;
    return ok;
}

void Character::Describe(TypeBuilder<Character>& type) {
    type.Inherit<Grabable>()
        .Field("handPoint", &Character::handPoint, "Where a grabbed object is attached")
        .Field("grabPose", &Character::grabPose, "The reach towards what is grabbed")
        .Field("holdPose", &Character::holdPose, "The carry")
        .Field("preThrowPose", &Character::preThrowPose, "The wind-up of a throw")
        .Field("throwPose", &Character::throwPose, "The follow-through of a throw")
        .Field("standUpPose", &Character::standUpPose, "Standing, posed after a fall")
        .Field("standHeight", &Character::standHeight, "Height of the character's own object above its feet",
               Unit::kMetres, Range{0, 10});
}
