/*
 * Runs a tile from rest through wobble and fall to removal in one routine. Start looks up the
 * animator and the body, OnTriggerEnter starts the routine once, and WobleAndFall switches the
 * colliders and the body between its two waits. From the step onto the tile to its removal takes
 * 1.5 + 4 = 5.5 s.
 */
#include "props/falling_tile.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"

namespace {
constexpr float kWobbleSpeed = 0.8f;  // the animator's "speed" while the tile wobbles
constexpr float kWobbleTime = 1.5f;   // seconds of wobbling before the fall
constexpr float kFallTime = 4;        // seconds from the fall to the tile's removal
}  // namespace

void FallingTile::Start() {
    animator = GetComponentInChildren<Animator>(true);
    rb = GetComponentInChildren<Rigidbody>(true);
}

void FallingTile::OnTriggerEnter(Collider& other) {
    // The tags are tested before the flag is set, so a rolling prop does not use up the tile's one
    // reaction.
    if (triggered_ || !(other.CompareTag("Player") || other.CompareTag("EnemyRoot"))) return;
    triggered_ = true;
    StartRoutine(WobleAndFall(other.object().name()));
}

// The name is taken by value: a coroutine keeps its own copy of such a parameter, while a
// reference could dangle after the caller returns.
Routine FallingTile::WobleAndFall(std::string by) {
    world().TraceEvent("tile_wobble", {{"tile", object().name()}, {"by", by}});
    if (triggerCollider) world().Destroy(triggerCollider.get());
    if (animator) animator->SetFloat("speed", kWobbleSpeed);
    co_await WaitForSeconds(kWobbleTime);
    // The animator stops first, so that it does not go on posing the tile while physics moves it.
    if (animator) animator->SetEnabled(false);
    // The static ground goes and the tile's collider comes on with no wait between, so whoever
    // stands there is carried by the falling tile.
    if (groundCollider) groundCollider->SetEnabled(false);
    if (tileCollider) tileCollider->SetEnabled(true);
    // A kinematic body ignores gravity; clearing the flag is what starts the fall.
    if (rb) rb->isKinematic = false;
    world().TraceEvent("tile_fall", {{"tile", object().name()}});
    co_await WaitForSeconds(kFallTime);
    world().TraceEvent("tile_gone", {{"tile", object().name()}});
    world().Destroy(&object());
}

bool FallingTile::Validate(std::string& error) const {
    // Uses the same searches as Start, so a tile that passes has a body and an animator to find
    // there.
    if (!GetComponentInChildren<Rigidbody>(true)) {
        error = "the tile has no Rigidbody on it or below it to fall with";
        return false;
    }
    if (!GetComponentInChildren<Animator>(true)) {
        error = "the tile has no Animator on it or below it to wobble";
        return false;
    }
    if (!triggerCollider->isTrigger) {
        error = "triggerCollider: the collider is solid; it must be a trigger (isTrigger) to notice a character";
        return false;
    }
    // Compares addresses: a trigger on a child object is refused even though it belongs to the
    // same tile.
    if (&triggerCollider->object() != &object()) {
        error = "triggerCollider: the trigger must be on the tile's own object, which hears what enters it";
        return false;
    }
    return true;
}

void FallingTile::Describe(TypeBuilder<FallingTile>& type) {
    type.Doc(
            "A floor tile that wobbles for 1.5 s when a character (\"Player\" or \"EnemyRoot\") steps into its "
            "trigger, then drops away under gravity and is removed 4 s later")
        .Field("triggerCollider", &FallingTile::triggerCollider,
               "The trigger volume on the tile's own object that notices a character", kRequired)
        .Field("groundCollider", &FallingTile::groundCollider, "The solid ground while the tile rests (static)",
               kRequired)
        .Field("tileCollider", &FallingTile::tileCollider,
               "The tile's own collider under its Rigidbody, disabled until the fall", kRequired);
}
