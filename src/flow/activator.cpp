/*
 * Starts the board above it when an object tagged "Player" enters the trigger, then destroys its
 * own object.
 */
#include "flow/activator.h"

#include "flow/board.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/core/type_registry.h"

void Activator::Awake() {
    const int layer = world().NameToLayer("Level");
    if (layer >= 0) object().SetLayer(layer);
    else Log::Warning("Activator: the project has no physics layer named \"Level\"");
}

void Activator::OnTriggerEnter(Collider& other) { Entered(other.object()); }

void Activator::Entered(const SceneObject& other) {
    // The trigger may report several of the player's colliders in one step; it fires once.
    if (fired_ || !other.CompareTag("Player")) return;
    Board* board = GetComponentInParent<Board>();
    if (!board) return;
    // Set only once a board is found, so an activator with none above it stays in place and looks
    // again at the next entry. Setting it before the calls below keeps further colliders of the
    // same step out.
    fired_ = true;
    world().TraceEvent("board_activated", {{"board", board->object().name()}, {"by", "activator"}});
    board->ToggleWalk(true);
    board->checkEnemies = true;
    world().Destroy(&object());
}

void Activator::Describe(TypeBuilder<Activator>& type) {
    type.Doc("A trigger volume inside a board: the player walking in starts the board, once");
}
