#pragma once
// Props the player's character picks up and throws (crates, barrels, chairs…), and the lid of
// a chest, which pays out a shower of coins the first time it is grabbed or pulled by the
// psychic power. A prop is one rigid body: no ragdoll and no state machine, a flag says
// whether it is carried.
//
// A prop is free (simulated, layer 20), approaching the hand (kinematic, layer 21), carried
// (kinematic, layer 20, `attached`) or just thrown (simulated, layer 21 for 0.09 s). Grabs,
// throws, drops, blasts and payouts are traced ("prop_grab", "prop_throw", "prop_drop",
// "prop_blast", "chest_payout").

#include <string>

#include "anim/base/routine.h"
#include "characters/grabable.h"
#include "platform/assets/template.h"
#include "platform/core/event_list.h"

class ParticleSystem;

class ThrowableObject : public Grabable {
public:
    /// Called when the prop is grabbed (designer-bound; may be empty).
    EventList onGrab;
    /// Called when the prop is thrown (designer-bound; may be empty).
    EventList onThrow;

    void Awake() override;
    void Start() override;
    void Update() override;

    void AttachTo(SceneObject* playerAttachPoint) override;
    void Release(Vec3 throwDirection) override;
    /// A blast of `explosionForce` × 25 × the prop's mass at `explostionPosition`: light and
    /// heavy props fly off at the same speed.
    void ApplyExplosion(Vec3 explostionPosition, float explosionForce, float explosionRadius) override;
    void Drop() override;
    /// Repeats the first-frame set-up.
    void Initialize();

    /// The carrier's hand point, set by AttachTo.
    SceneObject* attachedTo() const { return attachPoint.get(); }
    /// The prop has reached the hand and follows it.
    bool isAttached() const { return attached; }

    /// Needs its own rigid body and a collider on its object.
    bool Validate(std::string& error) const override;
    static void Describe(TypeBuilder<ThrowableObject>& type);

protected:
    Ref<SceneObject> attachPoint;
    bool attached = false;

private:
    Routine Approach();
    Routine TransitAfterThrow();
};

class ChestLid final : public ThrowableObject {
public:
    /// The physical coin spilled; it must carry a rigid body and a collider (designer-set).
    TemplateRef coinToSpawn;
    /// Coins paid before the level's coin multiplier.
    int numbeOfCoins = 40;
    /// Where the coins appear (designer-set).
    Ref<SceneObject> chestPosition;
    /// Played when the payout starts (optional).
    Ref<ParticleSystem> chestParticles;
    /// Set when the payout starts: a chest pays once.
    bool hasSpawnedCoins = false;

    void AttachTo(SceneObject* playerAttachPoint) override;
    /// The psychic power pulls the lid: the payout starts once; the lid is not attached.
    void Activate();

    /// Coins spawned so far by the payout.
    int coinsSpawned() const { return spawned_; }

    /// Needs `coinToSpawn` with a rigid body and a collider, and `chestPosition`.
    bool Validate(std::string& error) const override;
    static void Describe(TypeBuilder<ChestLid>& type);

private:
    void StartPayout(int amount, const char* how);
    Routine Payout(int amount, const char* how);
    Routine SpawnCoin();

    int spawned_ = 0;
};
