#pragma once
// The character the user controls. Its movement root, the movement controller, walks it under
// the joystick; the player starts the level, looks every frame for something to grab just
// ahead of it, grabs it automatically, carries it while the finger stays on the screen and
// throws it when the finger lifts. It shows an aim line and pulls the camera back while
// carrying, falls limp when it drops off the board and gets up again. It breaks free of the
// enemy that carries it, blasts what is around it, is put back on its board by a revive, and
// takes the level's bonuses.

#include <memory>
#include <vector>

#include "anim/base/routine.h"
#include "characters/character.h"
#include "control/controlled_character.h"
#include "platform/assets/template.h"
#include "platform/tween/sequence.h"
#include "ui/revivable.h"

class Collider;
class Material;
class NewJoystickController;
class ParticleSystem;
class Renderer;

class Player final : public Character, public ControlledCharacter, public Revivable {
public:
    // ---- designer data ---------------------------------------------------------------------
    /// The movement controller's rigid body.
    Ref<Rigidbody> controllerRb;
    /// The bones posed by grabbing and throwing.
    std::vector<Ref<Rigidbody>> upperBodyParts;
    /// The bones posed by getting up.
    std::vector<Ref<Rigidbody>> lowerBodyParts;

    // ---- state -------------------------------------------------------------------------------
    /// The movement controller, found among the parents on the first frame.
    Ref<NewJoystickController> controller;
    /// Off, the grab search takes nothing it finds: the player walks through a crowd without
    /// picking anyone up (a run that times the chase alone).
    bool grabs = true;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // ---- operations ------------------------------------------------------------------------
    /// Starts the level once: an interstitial advert, then the start routine.
    void StartLevel();
    Routine Grab() override;
    Routine GetUp() override;
    /// Drops what it carries (an enemy grabs it) and retracts the aim line.
    void LetGo();
    /// Stands at once in `pose` (for `parts`), walking: the revive's get-up.
    void InstantGetUp(const Pose* pose, const std::vector<Ref<Rigidbody>>* parts);
    /// Blasts push the movement root; the character does not go limp.
    void ApplyExplosion(Vec3 explostionPosition, float explosionForce, float explosionRadius) override;
    /// Broken free (or the carrier was blasted): gets up, with `explosion` shows "ESCAPED !" and blasts.
    void Escape(bool explosion);
    /// The blast around the player: every grabbable within 4 m.
    void Explosion();
    /// The revive: back on the current board, standing, the camera following again.
    void Save() override;
    void SetGiant();
    void SetCoinsMultiplier();
    void SetPsychic();
    void SetInvincibility();

    /// Reaching for or carrying something: the movement controller walks it at its carrying speed.
    bool IsGrabbing() const override { return state == State::Grabbing || state == State::AnimatingGrab; }

    /// The level has been started.
    bool started() const { return hasStarted; }
    /// The giant bonus is on.
    bool giant() const { return isGiant; }
    /// Game time at which the last throw finished, seconds.
    float lastThrow() const { return lastThrowTime; }
    /// The grab search: its sphere's radius and how far ahead of the character its centre is, metres.
    float searchRadius() const { return detectionRadius; }
    float searchDistance() const { return detectionDistance; }
    /// The aim line (scaled x 0.5, y its length, z 1).
    SceneObject* aim() const { return aimLine.get(); }

    std::string TraceName() const override { return "Player"; }
    /// Needs its movement controller above it, and poses as long as its body-part arrays.
    bool Validate(std::string& error) const override;
    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Player>& type);

protected:
    void OnAttach() override;

private:
    void Initialize();
    Routine StartLevelIE();
    void OnGameEnded();
    void CheckGrabables();
    Routine ThrowAndAdjust();
    void AdjustLine(float target);
    void CheckHeigth();
    void ResetControllerPosition();
    void EscapeExplosion();
    void SetControllerCanMove(bool canMove) const;
    /// The renderers of the body: those sharing `renderer`'s material.
    void BodyRenderers(std::vector<Renderer*>& out) const;

    Ref<SceneObject> aimLine;
    Ref<ParticleSystem> dustPS;
    Ref<ParticleSystem> grabbingPS;
    Ref<ParticleSystem> escapePS;
    TemplateRef explosionFX;
    Ref<Renderer> renderer;
    std::shared_ptr<Material> coinsMultiplierMaterial;
    Ref<SceneObject> psychicPowers;
    float detectionRadius = 0.6f;
    float detectionDistance = 0.8f;
    PoseRef lowerBodyStandUpPose;

    RoutineHandle aimLineRoutine;
    float lastThrowTime = 0;
    float grabCooldown = 0.5f;
    bool hasStarted = false;
    bool isGiant = false;

    uint64_t startedToken_ = 0, endedToken_ = 0;
    std::vector<Collider*> found_;  // the grab search's results, reused
    Sequence invincibility_;
};
