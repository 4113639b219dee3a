/*
 * Plays a staggered animation over the object's children with coroutines. Awake collects the
 * children, Appear starts Animate, and Animate starts one AnimateLetter per letter at fixed
 * intervals without waiting for it to finish, so several letters can be growing at once. Each
 * AnimateLetter colours its letter, grows it and then hands it to physics. Letters are held by
 * reference and checked again after waits, because one may be gone by then.
 */
#include "props/letters.h"

#include "anim/magic_lerp.h"
#include "platform/core/random.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace {
// Accepts a null renderer, so callers can pass the result of GetComponent unchecked.
void Tint(MeshRenderer* renderer, Rgba c) {
    if (renderer) renderer->material()->SetColor(Material::kBaseColor, c);
}
}  // namespace

void Letters::Awake() {
    letters.clear();
    for (SceneObject* child : object().children()) letters.emplace_back(child);
}

void Letters::Appear() { StartRoutine(Animate()); }

Routine Letters::Animate() {
    Gradient gradient;
    // One gradient is drawn for the whole celebration and passed to each letter. An empty list
    // leaves the default gradient.
    if (!gradients.empty())
        gradient = gradients[static_cast<size_t>(Random::Range(0, static_cast<int>(gradients.size())))];
    world().TraceEvent("letters_appear", {{"letters", letters.size()}});
    // Letter i is due about 0.55 + 0.13 * i seconds after Appear: the first at 0.55, the fourth at
    // 0.94.
    co_await WaitForSeconds(kFirstDelay);
    for (size_t i = 0; i < letters.size(); ++i) {
        // A letter that is gone keeps its slot: the interval below still passes, and the other
        // letters keep their index and so their colour.
        if (SceneObject* letter = letters[i].get()) {
            letter->SetActive(true);
            StartRoutine(AnimateLetter(static_cast<int>(i), gradient));
        }
        co_await WaitForSeconds(kLetterInterval);
    }
}

Routine Letters::AnimateLetter(int index, Gradient gradient) {
    // A copy of the reference, kept in the routine's own frame and shared with the growth callback
    // below.
    Ref<SceneObject> letter = letters[static_cast<size_t>(index)];
    if (!letter) co_return;
    // index / n: the first letter takes the gradient's start colour; its end is never reached.
    const Rgba c = gradient.Evaluate(static_cast<float>(index) / static_cast<float>(letters.size()));
    Tint(letter->GetComponent<MeshRenderer>(), c);
    if (!letter->children().empty()) Tint(letter->children().front()->GetComponent<MeshRenderer>(), c);
    if (ParticleSystem* burst = letter->GetComponent<ParticleSystem>()) {
        // Set before Play, so the burst's particles start out in the letter's colour.
        burst->startColor = c;
        burst->Play();
    }
    world().TraceEvent("letter", {{"index", index}, {"name", letter->name()}, {"color", {c.r, c.g, c.b, c.a}}});
    // The callback runs for each growth step and tests the letter first, as it can vanish halfway.
    RoutineHandle grow = MagicLerp::Vector3Lerp(
        Vec3{0, 0, 0}, Vec3{kFullScale, kFullScale, kFullScale}, curve,
        [letter](Vec3 s) {
            if (letter) letter->transform.SetLocalScale(s);
            return s;
        },
        *this);
    // Physics waits for the growth to end: a body let go earlier would fall while still being
    // scaled.
    co_await grow;
    if (!letter) co_return;
    // From now on the letter falls and tumbles.
    if (Rigidbody* body = letter->GetComponent<Rigidbody>()) body->isKinematic = false;
    // The collider starts disabled and comes on at full size, so growing letters do not push one
    // another.
    if (BoxCollider* box = letter->GetComponent<BoxCollider>()) box->SetEnabled(true);
    world().TraceEvent("letter_falls", {{"index", index}});
}

void Letters::Describe(TypeBuilder<Letters>& type) {
    type.Doc(
            "The finish line's celebration: its child letters pop up one by one, tinted from a gradient, with a "
            "burst, then fall under physics")
        .Field("gradients", &Letters::gradients, "Colours of a celebration, one picked at random", kRequired, Count{1})
        .Field("curve", &Letters::curve, "Growth of each letter from 0 to full size over time (s)", kRequired)
        .Method("Appear", &Letters::Appear, "Starts the celebration");
}
