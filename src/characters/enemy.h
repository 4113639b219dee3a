#pragma once
// An enemy: the character that populates the boards. It stands still until its board wakes it,
// then walks (chasing the player or roaming). When the player's back enters its grab trigger it
// seizes the player, wanders off with it for a random delay and throws it; the player breaks
// free by tapping often enough. The player grabs and throws enemies in turn; a thrown enemy
// falls limp, gets up when it comes to rest and walks again. Hard knocks and blasts knock a
// walking enemy over; under the Explosions bonus a thrown enemy explodes at its first impact.
// It is defeated only in the level's death zone: it spills coins and is counted off its board.
//
// Hierarchy: the enemy's object (this, its rigid body, animator, Ragdoll, the grab trigger box
// `rootCollider` and the solid capsule `collisionCollider`) is the first child of its walking
// root (EnemyController), which lies under its board. The enemy's object is tagged "EnemyRoot".

#include <vector>

#include "anim/base/vec.h"
#include "characters/character.h"
#include "flow/board_enemy.h"
#include "platform/assets/template.h"

class Board;
class BoxCollider;
class CapsuleCollider;
class EmojiSpawner;
class EnemyController;
class ParticleSystem;
struct Collision;

class Enemy final : public Character, public BoardEnemy {
public:
    // ---- designer data ---------------------------------------------------------------------
    /// The enemy's whole object tree (its walking root), destroyed when the enemy dies.
    Ref<SceneObject> rootObject;
    /// The bones posed by grabbing and throwing.
    std::vector<Ref<Rigidbody>> upperBodyParts;
    /// The bones posed by standing up.
    std::vector<Ref<Rigidbody>> wholeBodyParts;

    // ---- state -------------------------------------------------------------------------------
    /// The body's solid collider, found on the enemy's object when created.
    Ref<CapsuleCollider> collisionCollider;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

    // ---- operations ------------------------------------------------------------------------
    /// Starts (true) or stops walking.
    void ToggleWalk(bool walk) override;
    /// Whether the enemy has been told to walk.
    bool walking() const { return walking_; }
    Routine Grab() override;
    Routine GetUp() override;
    void ApplyExplosion(Vec3 explosionPosition, float explosionForce, float explosionRadius) override;
    /// Defeated (the death zone): coins spill, counted off its board, gone 3 s later.
    void DestroyEnemy();
    /// Gone at once, without coins or counting.
    void InstantDestroy();
    /// Explodes: every grabbable within 4 m is blasted (itself included).
    void Explosion();
    /// Taken by the psychic power (which has set `state` to Attached).
    void AttachToPsychicPower();
    /// A contact of the body or one of its bones (the bones hand theirs over).
    void OnBodyContact(const Collision& collision);

    /// The board the enemy stands on (null when none).
    Board* board() const { return board_.get(); }
    /// Where the enemy is, world metres.
    Vec3 BoardPosition() const override { return transform().position(); }
    /// `rootObject`, or the enemy's own object when it has none.
    SceneObject& RootObject() override { return rootObject ? *rootObject : object(); }
    /// The walking root.
    EnemyController* walker() const { return controller.get(); }
    /// Taps needed to break free of this enemy, and taps counted during the current carry.
    int resistance() const { return escapeResistance; }
    int escapeTaps() const { return currenEscape; }
    /// Armed to explode at its next impact.
    bool armed() const { return !hasExploded; }
    /// The throw sequence runs (the player is carried).
    bool carrying() const { return throwing_; }

    std::string TraceName() const override;
    /// Needs its walking root above it, a board when it stands in a bigger tree, and poses as
    /// long as its body-part arrays.
    bool Validate(std::string& error) const override;
    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Enemy>& type);

protected:
    void OnRelease() override;
    void OnAttach() override;

private:
    void Initialize();
    Routine ThrowAfterDelay();
    Routine ExplosionCoolDown();
    void Escape();
    void PlayerEscape(bool explosion);
    void SpawnCoin();
    /// Limp under physics: the ragdoll on, the animator off, the body simulated.
    void GoLimp();
    void SetCollider(bool solid, bool trigger);

    Ref<EmojiSpawner> emojiSpawner;
    Ref<BoxCollider> rootCollider;
    Vec2 throwDelay{0, 0};
    float throwMultiplier = 1;
    Vec2 escapeResistanceRange{0, 0};
    Ref<ParticleSystem> explosionPS;
    TemplateRef explosionFX;
    bool roaming = false;
    TemplateRef coinToSpawn;
    Ref<EnemyController> controller;
    bool canBeAffectedByExplosion = true;
    RoutineHandle throwRoutine;
    Ref<Board> board_;
    int currenEscape = 0;
    int escapeResistance = 0;
    float moveSpeed = 0;
    bool hasExploded = true;

    bool throwing_ = false;  // throwRoutine is set
    bool walking_ = false;
    bool defeated_ = false;
    std::vector<Collider*> found_;  // blast queries, reused
};

/// On a bone of a character: hands the bone's contacts to the enemy above it, so that a limp
/// body's impacts count as the enemy's own.
class RagdollContact final : public Component {
public:
    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
    static void Describe(TypeBuilder<RagdollContact>& type);

private:
    Ref<Enemy> enemy_;
};
