#include "characters/enemy.h"

#include "flow/board.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

namespace {
constexpr float kDefeatedLinger = 3;  // seconds a defeated enemy stays before it goes
}  // namespace

void Enemy::Awake() {
    // The nearest board above the enemy's own object.
    if (SceneObject* parent = object().parentObject()) board_ = parent->GetComponentInParent<Board>();
}

void Enemy::ToggleWalk(bool walk) {
    if (walking_ == walk) return;
    walking_ = walk;
    world().TraceEvent("enemy_walk", {{"enemy", object().name()}, {"walk", walk}});
}

void Enemy::DestroyEnemy() {
    if (defeated_) return;  // the death zone may report an enemy twice
    defeated_ = true;
    world().TraceEvent("enemy_defeated", {{"enemy", object().name()}});
    if (Board* b = board_.get()) {
        b->DecrementEnemies();
        b->RemoveEnemy(*this);
    }
    world().Destroy(&RootObject(), kDefeatedLinger);
}

void Enemy::InstantDestroy() { world().Destroy(&RootObject()); }

void Enemy::Describe(TypeBuilder<Enemy>& type) {
    type.Doc(
            "An enemy as the boards see it: it belongs to the nearest board above it and is counted off when "
            "defeated")
        .Field("rootObject", &Enemy::rootObject, "The enemy's whole object tree, destroyed when it dies")
        .Method("ToggleWalk", &Enemy::ToggleWalk, "Starts (true) or stops (false) walking")
        .Method("DestroyEnemy", &Enemy::DestroyEnemy, "Defeated: counted off its board, gone 3 s later")
        .Method("InstantDestroy", &Enemy::InstantDestroy, "Gone at once, without being counted");
}
