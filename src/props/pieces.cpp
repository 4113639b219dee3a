/*
 * Shared handling of a breakable's pieces: a load-time check, a push-out limit and the release
 * itself. The check ensures that pieces start inactive below their owner, which the release relies
 * on when it activates and detaches them.
 */
#include "props/pieces.h"

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"

void SetPiecesDepenetration(const Pieces& pieces, float maxDepenetrationVelocity) {
    for (const Ref<Rigidbody>& piece : pieces)
        if (Rigidbody* body = piece.get()) body->maxDepenetrationVelocity = maxDepenetrationVelocity;
}

int ReleasePieces(const Pieces& pieces, Vec3 centre, float strength, float radius, bool perUnitMass) {
    int released = 0;
    for (const Ref<Rigidbody>& piece : pieces) {
        Rigidbody* body = piece.get();
        // Empty references are skipped and left out of the returned count.
        if (!body) continue;
        SceneObject& o = body->object();
        // Activated before the impulse, since an inactive body takes no part in the simulation.
        o.SetActive(true);
        o.transform.SetParent(nullptr, true);
        // With strength 3, a mass of 2 gets 6 and a mass of 0.5 gets 1.5; divided by mass, both
        // gain 3 before any distance falloff.
        const float s = perUnitMass ? body->mass * strength : strength;
        body->AddExplosionForce(s, centre, radius, 0, ForceMode::Impulse);
        ++released;
    }
    return released;
}

bool ValidatePieces(const Component& owner, const Pieces& pieces, const char* field, std::string& error) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Rigidbody* body = pieces[i].get();
        const std::string at = std::string(field) + "[" + std::to_string(i) + "]";
        if (!body) {
            error = at + ": names no rigid body (every piece needs one of its own)";
            return false;
        }
        const SceneObject& o = body->object();
        // The owner's own body is refused too, because the owner is destroyed at the break.
        if (&o == &owner.object() || !o.transform.IsChildOf(owner.transform())) {
            error = at + " (" + o.name() + "): a piece must be a child object of the breakable";
            return false;
        }
        if (o.activeSelf()) {
            error = at + " (" + o.name() + "): a piece must be inactive until the break";
            return false;
        }
    }
    return true;
}
