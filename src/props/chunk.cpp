/*
 * Start hands the piece's whole end to one routine: a random rest, then the collider off, then a
 * destroy delayed by kFall.
 */
#include "props/chunk.h"

#include "platform/core/random.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

void Chunk::Start() { StartRoutine(Fade()); }

Routine Chunk::Fade() {
    co_await WaitForSeconds(Random::Range(kMinRest, kMaxRest));
    // A piece without a collider is still removed on time.
    if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
    world().Destroy(&object(), kFall);
}

void Chunk::Describe(TypeBuilder<Chunk>& type) {
    type.Doc("A breakable's piece: 3 to 5 s after the break its collider goes off, and 1 s later the piece is gone");
}
