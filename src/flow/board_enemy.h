#pragma once
// An enemy as its board sees it: the board wakes and stops it, follows it with an arrow when it
// is off screen, and swaps it for a random enemy on request; the enemy counts itself off its
// board when defeated. The enemies (in characters/, above this folder) implement it.

#include "anim/base/vec.h"

class SceneObject;

class BoardEnemy {
public:
    virtual ~BoardEnemy() = default;
    /// Starts (true) or stops walking.
    virtual void ToggleWalk(bool walk) = 0;
    /// Where the enemy is, world metres.
    virtual Vec3 BoardPosition() const = 0;
    /// The enemy's whole object tree (its walking root), destroyed when the enemy is replaced.
    virtual SceneObject& RootObject() = 0;
};
