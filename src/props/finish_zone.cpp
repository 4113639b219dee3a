/*
 * Turns the player's first entry into the end of the level. OnTriggerEnter passes the object to
 * Entered, which latches the flag, tells the game manager, shows a phrase and starts the letters.
 * Entered needs no collider, so other code can call it directly.
 */
#include "props/finish_zone.h"

#include "flow/game_manager.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "props/letters.h"
#include "ui/ui_manager.h"

namespace {
constexpr float kPhraseHeight = 0.7f;  // share of the screen height where the phrase shows
}  // namespace

void FinishZone::OnTriggerEnter(Collider& other) { Entered(other.object()); }

void FinishZone::Entered(const SceneObject& other) {
    // The tag is tested before the latch is set, so a prop crossing the line does not use up the
    // single win.
    if (!other.CompareTag("Player") || hasBeenActivated) return;
    hasBeenActivated = true;
    world().TraceEvent("finish_line", {{"by", other.name()}});
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->GameEnded();
        // Half the width and 0.7 of the height: on a 1080 by 1920 screen the phrase shows at (540,
        // 1344).
        const Vec3 p{0.5f * static_cast<float>(Screen::width()), kPhraseHeight * static_cast<float>(Screen::height()),
                     0};
        if (UIManager* hud = UIManager::Instance.get()) hud->SpawnMagicText(gm->GetSupportPhrase(), p);
    }
    // Outside the game manager's block, so the letters appear even when there is no manager.
    if (letters)
        if (Letters* l = letters->GetComponent<Letters>()) l->Appear();
}

bool FinishZone::Validate(std::string& error) const {
    const Collider* volume = GetComponent<Collider>();
    if (!volume || !volume->isTrigger) {
        error = "FinishZone: its object needs a trigger collider (the volume the player runs into)";
        return false;
    }
    // An unset reference passes this test; Describe marks the field as required.
    if (letters && !letters->GetComponent<Letters>()) {
        error = "letters: the object \"" + letters->name() + "\" has no Letters component";
        return false;
    }
    return true;
}

void FinishZone::Describe(TypeBuilder<FinishZone>& type) {
    type.Doc(
            "The finish line, on a trigger volume: the player's first entry wins the level, shows a support phrase "
            "and starts the letter celebration")
        .Field("letters", &FinishZone::letters, "The object with the Letters of the celebration", kRequired);
}
