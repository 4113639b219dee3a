/*
 * Plays a character's four emoji effects. Sad, Defeat, Attack and Happy go through Play, which
 * holds one last-played time per kind and drops a request that comes too soon after the previous
 * one. The player's spawner makes itself known to the level manager in Start; the others use the
 * game-started event, subscribed to while enabled, to greet with an attack emoji.
 */
#include "characters/emoji_spawner.h"

#include "characters/character.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/render/particle_system.h"

void EmojiSpawner::Start() {
    if (isOnPlayer)
        if (LevelManager* lm = LevelManager::Instance.get()) lm->currentPlayerEmojiSpawner = this;
}

void EmojiSpawner::OnEnable() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // The callback holds a Ref and tests it, so an event that reaches it after the spawner has
    // gone does nothing. Without a GameManager at this point nothing is subscribed, and this
    // spawner never greets until it is enabled again.
    Ref<EmojiSpawner> self(this);
    startedToken_ = gm->OnGameStarted.Subscribe([self] {
        if (self) self->OnGameStarted();
    });
}

void EmojiSpawner::OnDisable() {
    if (GameManager* gm = GameManager::Instance.get()) gm->OnGameStarted.Unsubscribe(startedToken_);
    startedToken_ = 0;
}

void EmojiSpawner::OnGameStarted() {
    // Raised twice as a level starts: each enemy draws twice.
    if (isOnPlayer) return;
    // About 7 draws in 10 succeed. With two draws an enemy stays silent with a chance of 0.3 × 0.3
    // = 0.09. The random delay keeps the enemies from greeting in the same frame.
    if (Random::value() <= 0.7f) AttackWithDelay(Random::Range(0.1f, 0.4f));
}

void EmojiSpawner::Play(const char* kind, float& lastTime, const Ref<ParticleSystem>& ps) {
    const float now = Time::time();
    // The interval itself is still too soon: with a minimum of 1 s and a last play at 5.0, a call
    // at 6.0 is dropped and one at 6.1 plays. As the times start at 0, the first second of game
    // time shows nothing either.
    if (now - lastTime <= minimumDelayBetweenEmojis) return;
    // Stamped before the effect is looked up, so a kind with no particle system assigned still
    // uses up its interval and is still traced.
    lastTime = now;
    if (world().trace().enabled()) {
        // "on" is the object it shows over; "who" the character, named as its state changes are.
        const SceneObject* owner = object().parentObject();
        const Character* character = owner ? owner->GetComponent<Character>() : nullptr;
        world().TraceEvent("emoji", {{"kind", kind},
                                     {"on", owner ? owner->name() : object().name()},
                                     {"who", character ? character->TraceName() : std::string()}});
    }
    if (ParticleSystem* p = ps.get()) p->Play();
}

void EmojiSpawner::Sad() { Play("sad", lastSadTime, sadPS); }
void EmojiSpawner::Defeat() { Play("defeat", lastDefeatTime, defeatPS); }
void EmojiSpawner::Attack() { Play("attack", lastAttackTime, attackPS); }
void EmojiSpawner::Happy() { Play("happy", lastHappyTime, happyPS); }

void EmojiSpawner::Describe(TypeBuilder<EmojiSpawner>& type) {
    type.Doc("A character's emoji reactions (sad, defeat, attack, happy), each kind at most once per interval")
        .Field("minimumDelayBetweenEmojis", &EmojiSpawner::minimumDelayBetweenEmojis,
               "Shortest game time between two emojis of the same kind", Unit::kSeconds, Range{0, 60})
        .Field("sadPS", &EmojiSpawner::sadPS, "The sad emoji")
        .Field("defeatPS", &EmojiSpawner::defeatPS, "The defeat emoji")
        .Field("attackPS", &EmojiSpawner::attackPS, "The attack emoji")
        .Field("happyPS", &EmojiSpawner::happyPS, "The happy emoji")
        .Field("isOnPlayer", &EmojiSpawner::isOnPlayer, "This spawner belongs to the player's character")
        .Method("Sad", &EmojiSpawner::Sad, "The sad emoji, unless one played too recently")
        .Method("Defeat", &EmojiSpawner::Defeat, "The defeat emoji, unless one played too recently")
        .Method("Attack", &EmojiSpawner::Attack, "The attack emoji, unless one played too recently")
        .Method("Happy", &EmojiSpawner::Happy, "The happy emoji, unless one played too recently")
        .Method("SadWithDelay", &EmojiSpawner::SadWithDelay, "Sad after this many seconds")
        .Method("DefeatWithDelay", &EmojiSpawner::DefeatWithDelay, "Defeat after this many seconds")
        .Method("AttackWithDelay", &EmojiSpawner::AttackWithDelay, "Attack after this many seconds")
        .Method("HappyWithDelay", &EmojiSpawner::HappyWithDelay, "Happy after this many seconds");
}
