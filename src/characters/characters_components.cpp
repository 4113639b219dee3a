#include "characters/characters_components.h"

#include "characters/emoji_spawner.h"
#include "characters/enemy.h"
#include "characters/enemy_controller.h"
#include "characters/player.h"
#include "characters/pose.h"
#include "characters/psychic_power.h"
#include "characters/throwable_object.h"
#include "characters/ragdoll.h"
#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"

void RegisterCharacterComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<Pose>("Pose");
    r.Register<Ragdoll>("Ragdoll");
    r.Register<Player>("Player");
    r.Register<Enemy>("Enemy");
    r.Register<EnemyController>("EnemyController");
    r.Register<EmojiSpawner>("EmojiSpawner");
    r.Register<RagdollContact>("RagdollContact");
    r.Register<ThrowableObject>("ThrowableObject");
    r.Register<ChestLid>("ChestLid");
    r.Register<PsychicPower>("PsychicPower");
    // Every grab search finds its objects on the layer named "Grabable" and looks their Grabable
    // up beside the collider it found: a collider there without one would be grabbed as nothing.
    static bool checked = false;
    if (checked) return;
    checked = true;
    r.AddComponentCheck([](const Component& c, std::string& error) {
        const auto* collider = dynamic_cast<const Collider*>(&c);
        if (!collider || collider->object().layer() != kGrabableLayer || collider->GetComponent<Grabable>())
            return true;
        error =
            "layer: a collider on the layer \"Grabable\" needs a Grabable on its object (a ThrowableObject, "
            "ChestLid, Player or Enemy): the grab searches look it up there";
        return false;
    });
}
