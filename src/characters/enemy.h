#pragma once
// The enemy as the boards see it: it belongs to the nearest board above it, walks or stands on
// the board's word, and is counted off its board when defeated. The character behaviour
// (walking, grabbing, throwing) builds on this.

#include "flow/board_enemy.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class Board;

class Enemy : public Component, public BoardEnemy {
public:
    /// The enemy's whole object tree (its walking root), destroyed when the enemy dies.
    Ref<SceneObject> rootObject;

    void Awake() override;

    /// Starts (true) or stops walking.
    void ToggleWalk(bool walk) override;
    /// Whether the enemy has been told to walk.
    bool walking() const { return walking_; }
    /// Defeated (the death zone): counted off its board, gone 3 s later.
    void DestroyEnemy();
    /// Gone at once, without being counted.
    void InstantDestroy();
    /// The board the enemy stands on (null when none).
    Board* board() const { return board_.get(); }
    /// Where the enemy is, world metres.
    Vec3 BoardPosition() const override { return transform().position(); }
    /// `rootObject`, or the enemy's own object when it has none.
    SceneObject& RootObject() override { return rootObject ? *rootObject : object(); }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Enemy>& type);

private:
    Ref<Board> board_;
    bool walking_ = false;
    bool defeated_ = false;
};
