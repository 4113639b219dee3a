#include "characters/characters_components.h"

#include "characters/emoji_spawner.h"
#include "characters/enemy.h"
#include "characters/enemy_controller.h"
#include "characters/player.h"
#include "characters/pose.h"
#include "characters/ragdoll.h"
#include "platform/core/type_registry.h"

void RegisterCharacterComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<Pose>("Pose");
    r.Register<Ragdoll>("Ragdoll");
    r.Register<Player>("Player");
    r.Register<Enemy>("Enemy");
    r.Register<EnemyController>("EnemyController");
    r.Register<EmojiSpawner>("EmojiSpawner");
    r.Register<RagdollContact>("RagdollContact");
}
