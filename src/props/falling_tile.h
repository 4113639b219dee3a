#pragma once
// A floor tile that gives way. When a collider tagged "Player" or "EnemyRoot" enters its
// trigger volume, the trigger goes (the tile reacts once), the tile wobbles for 1.5 s, then
// the solid ground under it goes and the tile itself drops under gravity, taking whoever stands
// on it; 4 s later the tile is destroyed. It never comes back within the level.
//
// The component sits on the object that carries `triggerCollider`; `groundCollider` is static
// (no rigid body above it) and `tileCollider` belongs to the tile's rigid body, kinematic and
// disabled until the fall. Data missing any of them, the rigid body or the wobble animator is
// refused at load.

#include "anim/base/routine.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class Animator;
class BoxCollider;
class Rigidbody;

class FallingTile final : public Component {
public:
    // ---- designer data ---------------------------------------------------------------------
    /// The trigger volume that notices a character stepping on the tile.
    Ref<BoxCollider> triggerCollider;
    /// The solid ground while the tile rests.
    Ref<BoxCollider> groundCollider;
    /// The tile's own collider, enabled for the fall.
    Ref<BoxCollider> tileCollider;

    // ---- state -------------------------------------------------------------------------------
    /// The wobble, driven through its "speed"; found on the first frame.
    Ref<Animator> animator;
    /// The first rigid body on the tile or below it: kinematic until the fall.
    Ref<Rigidbody> rb;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    bool Validate(std::string& error) const override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<FallingTile>& type);

private:
    Routine WobleAndFall(std::string by);
    bool triggered_ = false;  // two characters entering in one step start one fall
};
