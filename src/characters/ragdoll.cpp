/*
 * Switches a character's bones between posed and limp, and sends the limp figure off as a whole.
 * Start resolves each collider to its body and joint, in arrays that share the collider's index;
 * Toggle, LetGo and Deactivate work from those arrays. Toggle(true) has to come before LetGo,
 * which passes over bones that are still kinematic.
 */
#include "characters/ragdoll.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace {
/// The body a collider moves with: the one on its object or the nearest above it.
Rigidbody* BodyOf(const Collider& c) {
    if (Rigidbody* attached = c.attachedRigidbody()) return attached;
    return c.object().GetComponentInParent<Rigidbody>();
}
}  // namespace

void Ragdoll::Start() { Initialize(); }

void Ragdoll::Initialize() {
    // Sized up front so that an unset collider leaves empty entries and the later indices still
    // match.
    rigidbodies.assign(ragdollColliders.size(), nullptr);
    characterJoints.assign(ragdollColliders.size(), nullptr);
    for (size_t i = 0; i < ragdollColliders.size(); ++i) {
        Collider* c = ragdollColliders[i].get();
        if (!c) continue;
        rigidbodies[i] = BodyOf(*c);
        // The joint is looked up on the collider's own object only, whereas the body may sit on a
        // parent.
        characterJoints[i] = c->object().GetComponent<CharacterJoint>();
    }
    initialized_ = true;
}

void Ragdoll::Toggle(bool ragdoll) {
    if (!initialized_) return;
    for (auto& rb : rigidbodies)
        if (Rigidbody* b = rb.get()) b->isKinematic = !ragdoll;
}

void Ragdoll::LetGo(Rigidbody& root, Vec3 impulse) {
    // The simulated bones, each once: their mass and momentum.
    auto bone = [&](size_t i) -> Rigidbody* {
        Rigidbody* b = rigidbodies[i].get();
        if (!b || b == &root || b->isKinematic) return nullptr;
        // Several colliders may share one body; counting it again would inflate the mass and push
        // it twice.
        for (size_t k = 0; k < i; ++k)
            if (rigidbodies[k].get() == b) return nullptr;
        return b;
    };
    float boneMass = 0;
    Vec3 momentum{};
    for (size_t i = 0; i < rigidbodies.size(); ++i)
        if (Rigidbody* b = bone(i)) {
            boneMass += b->mass;
            momentum += b->velocity() * b->mass;
        }
    const float total = root.mass + boneMass;
    // With a root of 10 kg, bones of 2 and 3 kg and an impulse of 30 N·s, every body gains 30 / 15
    // = 2 m/s.
    const Vec3 share = total > 0 ? impulse / total : Vec3{};
    // Bones of 2 kg at 1 m/s and 3 kg at 6 m/s average 20 / 5 = 4 m/s, so the root leaves at 4 + 2
    // = 6. With no limp bone the root keeps its own velocity and takes the whole impulse.
    const Vec3 along = boneMass > 0 ? momentum / boneMass : root.velocity();
    root.SetVelocity(along + share);
    for (size_t i = 0; i < rigidbodies.size(); ++i)
        if (Rigidbody* b = bone(i)) b->AddForce(share, ForceMode::VelocityChange);
}

void Ragdoll::Deactivate() {
    for (size_t i = 0; i < rigidbodies.size(); ++i) {
        // The joint goes before the body it is attached to.
        if (i < characterJoints.size())
            if (CharacterJoint* j = characterJoints[i].get()) world().Destroy(j);
        if (Rigidbody* b = rigidbodies[i].get()) world().Destroy(b);
    }
}

bool Ragdoll::Validate(std::string& error) const {
    for (size_t i = 0; i < ragdollColliders.size(); ++i) {
        const Collider* c = ragdollColliders[i].get();
        // An unset collider passes, as Initialize skips it as well.
        if (c && !BodyOf(*c)) {
            error = "ragdollColliders[" + std::to_string(i) + "] (" + c->object().name() +
                    ") has no rigid body, on its object or above it";
            return false;
        }
    }
    return true;
}

void Ragdoll::Describe(TypeBuilder<Ragdoll>& type) {
    type.Doc("A character's ragdoll: its bone colliders, whose bodies go limp (simulated) or are placed (kinematic)")
        .Field("ragdollColliders", &Ragdoll::ragdollColliders,
               "The colliders of the character's bones; each needs a rigid body", kRequired)
        .Method("Toggle", &Ragdoll::Toggle, "Simulated bone bodies (true) or kinematic ones (false)")
        .Method("Deactivate", &Ragdoll::Deactivate, "Destroys every joint and bone body, for good");
}
