#pragma once
// A character's emoji reactions: four particle effects that pop a face above its head (sad,
// defeat, attack, happy). Each kind keeps its own minimum interval, so a burst of events shows
// one emoji. At the start of a level some enemies greet the player with an attack emoji.

#include "platform/core/component.h"
#include "platform/core/object.h"

class ParticleSystem;

class EmojiSpawner final : public Component {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Each plays its emoji unless the same kind played within `minimumDelayBetweenEmojis`.
    void Sad();
    void Defeat();
    void Attack();
    void Happy();
    /// The same after `delay` seconds of game time (dropped if the spawner goes first).
    void SadWithDelay(float delay) { Invoke("Sad", delay); }
    void DefeatWithDelay(float delay) { Invoke("Defeat", delay); }
    void AttackWithDelay(float delay) { Invoke("Attack", delay); }
    void HappyWithDelay(float delay) { Invoke("Happy", delay); }

    /// Game time each kind last played, seconds (0 before the first).
    float lastSad() const { return lastSadTime; }
    float lastHappy() const { return lastHappyTime; }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<EmojiSpawner>& type);

private:
    void Play(const char* kind, float& lastTime, const Ref<ParticleSystem>& ps);
    void OnGameStarted();

    float minimumDelayBetweenEmojis = 1;
    Ref<ParticleSystem> sadPS, defeatPS, attackPS, happyPS;
    bool isOnPlayer = false;
    float lastSadTime = 0, lastDefeatTime = 0, lastAttackTime = 0, lastHappyTime = 0;
    uint64_t startedToken_ = 0;
};
