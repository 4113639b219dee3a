/*
 * Sorts what enters the volume by its tag and handles an enemy or the player. An enemy is handed
 * to its own DestroyEnemy; the player goes through PlayerFell, which collapses the character and
 * then, unless the level is won, releases the camera and opens the offer. The managers are looked
 * up at each event, and a missing one skips its own step.
 */
#include "props/death_zone.h"

#include "characters/enemy.h"
#include "characters/player.h"
#include "characters/ragdoll.h"
#include "control/custom_cam.h"
#include "flow/game_manager.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "ui/get_saved_ui.h"
#include "ui/ui_manager.h"

void DeathZone::OnTriggerEnter(Collider& other) {
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->gameIsOver) return;
    SceneObject& hit = other.object();
    if (hit.CompareTag("EnemyRoot")) {
        // The enemy's own object, or its grab trigger just under it.
        if (Enemy* enemy = hit.GetComponentInParent<Enemy>()) {
            world().TraceEvent("death_zone", {{"who", "enemy"}, {"name", hit.name()}});
            enemy->DestroyEnemy();
        }
        // An object tagged "EnemyRoot" ends here even when no Enemy is found above it, so it is
        // not tested as the player.
        return;
    }
    if (!hit.CompareTag("Player")) return;
    // The collider that entered may sit deep in the character, so the search for the Player starts
    // again from the top of its hierarchy.
    PlayerFell(hit.transform.root()->object());
}

void DeathZone::PlayerFell(SceneObject& root) {
    Player* player = root.GetComponentInChildren<Player>(true);
    if (!player) return;
    if (Ragdoll* ragdoll = player->ragdollComponent()) ragdoll->Toggle(true);
    // The animator is switched off along with the switch to the ragdoll, so that animation no
    // longer poses the body that physics now moves.
    if (Animator* animator = player->object().GetComponentInChildren<Animator>(true)) animator->SetEnabled(false);
    GameManager* gm = GameManager::Instance.get();
    // Without a game manager this is false, so the camera still stops and the offer still opens.
    const bool won = gm && gm->toNextLevel;
    world().TraceEvent("death_zone", {{"who", "player"}, {"name", player->object().name()}, {"offer", !won}});
    // While the game is already moving to the next level, the fall only collapses the character.
    if (won) return;
    if (CustomCam* cam = CustomCam::Instance.get()) cam->StopFollowTarget();
    if (UIManager* hud = UIManager::Instance.get())
        if (GetSavedUI* offer = hud->getSavedUI.get()) offer->SetUI();
}

bool DeathZone::Validate(std::string& error) const {
    // A solid collider would report collisions instead, and OnTriggerEnter would not run.
    const Collider* volume = GetComponent<Collider>();
    if (volume && volume->isTrigger) return true;
    error = "DeathZone: its object needs a trigger collider (the volume below the boards that catches falls)";
    return false;
}

void DeathZone::Describe(TypeBuilder<DeathZone>& type) {
    type.Doc(
        "The trigger volume below the boards: an enemy falling in is defeated (coins, counted off its board); the "
        "player falling in collapses and is offered a revive");
}
