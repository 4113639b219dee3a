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
    world().Destroy(rootObject ? rootObject.get() : &object(), kDefeatedLinger);
}

void Enemy::InstantDestroy() { world().Destroy(rootObject ? rootObject.get() : &object()); }

void RegisterEnemyComponent() {
    ComponentRegistry::Get()
        .Register<Enemy>("Enemy")
        .Field("rootObject", &Enemy::rootObject)
        .Method("DestroyEnemy", &Enemy::DestroyEnemy)
        .Method("InstantDestroy", &Enemy::InstantDestroy);
}
