#pragma once
// One room of a level, spawned from a board template. It holds its enemies as children,
// counts them down as they are defeated, reports its completion ratio to the level, and when
// the last one is gone drops a reward box over its corridor and settles the corridor at height
// 0. While it is being played and at most two enemies remain, an arrow at the screen edge
// points to each of them that is off screen.

#include <string>
#include <vector>

#include "anim/base/routine.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class BoardEnemy;
class Camera;

class Board final : public Component {
public:
    // ---- designer data ---------------------------------------------------------------------
    /// Opening code of the left side (1 or 2; other values: never refitted).
    int leftCorridor = 0;
    /// Opening code of the right side.
    int rightCorridor = 0;
    /// The passage to the next board; replaced by the level assembly.
    Ref<SceneObject> corridor;

    // ---- state -------------------------------------------------------------------------------
    /// Share of the starting enemies defeated so far, 0..1.
    float completionRatio = 0;
    /// The board is being played: it watches its enemies and shows arrows.
    bool checkEnemies = false;
    /// Enemies left.
    int numberOfEnemies = 0;
    /// Enemies counted when the board was created.
    int startingNumberOfEnemies = 0;
    /// The live enemies, in hierarchy order.
    std::vector<Ref<BoardEnemy>> enemies;
    /// The two off-screen arrows (HUD objects, screen pixels).
    std::vector<Ref<SceneObject>> arrows;
    /// The game camera, from the camera rig.
    Ref<Camera> camera;

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- operations ------------------------------------------------------------------------
    /// Counts one enemy down; the last one completes the board (unless the game is over).
    void DecrementEnemies();
    /// Takes `enemy` out of `enemies`; with one enemy left, arrow 1 goes.
    void RemoveEnemy(BoardEnemy& enemy);
    /// Wakes the enemies and starts watching them.
    void Activate();
    /// Every enemy starts or stops walking.
    void ToggleWalk(bool walk);
    /// Every remaining enemy stops walking.
    void DeactivateEnemies();
    /// The watch step: arrows for the last one or two enemies; stops once none is left.
    void CheckEnemies();
    /// Replaces every enemy by a random enemy template, then starts or stops them walking.
    void SetRandomEnemies(bool activateWalk);

    /// Shows or hides arrow `index` for an enemy at world `position`.
    void CheckPosition(Vec3 position, int index);
    /// Places arrow `index` on the inner screen rectangle towards viewport point `v`.
    void SetArrowPosition(Vec3 v, int index);
    /// Turns arrow `index` to point at screen point `s` (pixels).
    void SetArrowRotation(Vec3 s, int index);

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Board>& type);

private:
    void CollectEnemies();
    void BoardComplete();
    void DestroyArrow(size_t index);
    Routine InitializeArrows();
    Routine AnimateRandomEnemies(bool activateWalk);

    bool completed_ = false;
};
