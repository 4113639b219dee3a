#pragma once
// What the player's character and the enemies share: the state, the carrying side of the
// grab contract (attach to a hand, release with an impulse, drop), the throw, the pose blend
// that moves body parts into a Pose along a curve without the animator, the collision layers of
// a body in transit, and the get-up of a fallen body that has come to rest.
//
// Hierarchy: the character's own object (this component, its rigid body `rb`, its animator and
// its Ragdoll) is the first child of a movement root (the player's movement controller, an
// enemy's walking root). Throws aim along the movement root's forward direction.
//
// Every change of `state` is traced ("character_state": who, from, to).

#include <string>
#include <utility>
#include <vector>

#include "anim/base/curve.h"
#include "anim/base/routine.h"
#include "characters/grabable.h"
#include "characters/pose.h"
#include "platform/core/object.h"

class Animator;
class Ragdoll;
class Rigidbody;

class Character : public Grabable {
public:
    enum class State {
        Walking = 0,          ///< free and upright
        AnimatingGrab = 1,    ///< posing to grab; the player also: just grabbed, pulled to a hand
        Grabbing = 2,         ///< carrying `grabbedObject` in the hold pose
        Throwing = 3,         ///< playing the throw
        AnimatingAttach = 4,  ///< an enemy the player has started to grab
        Attached = 5,         ///< carried: follows `attachPoint` every frame
        Fallen = 6,           ///< limp and simulated
        GettingUp = 7,        ///< posing back to standing
    };

    /// The state field: reads as a State; every assignment that changes it is traced.
    class StateField {
    public:
        explicit StateField(Character& owner) : owner_(owner) {}
        StateField(const StateField&) = delete;
        StateField& operator=(const StateField&) = delete;
        StateField& operator=(State s) {
            owner_.ChangeState(s);
            return *this;
        }
        operator State() const { return value_; }
        State get() const { return value_; }

    private:
        friend class Character;
        Character& owner_;
        State value_ = State::Walking;
    };

    /// Current state, starts at Walking; other components write it too.
    StateField state{*this};
    /// What this character grabs or carries.
    Ref<Grabable> grabbedObject;
    /// Height of the character's own object above its feet when it stands, metres (designer-set).
    float standHeight = 0.95f;

    // ---- the grab contract, carrying side ----------------------------------------------------
    void AttachTo(SceneObject* pointToAttachTo) override;
    void Release(Vec3 throwDirection) override;
    void Drop() override;

    /// Reaches for and takes `grabbedObject` (each kind its own way).
    virtual Routine Grab() = 0;
    /// Poses back to standing after a fall (each kind its own way).
    virtual Routine GetUp() = 0;

    /// Goes limp: the ragdoll on, the animator off.
    void ActivateRagdoll();

    /// Who this is in traces: the movement root's name, with its board for an enemy.
    virtual std::string TraceName() const;

    /// Consecutive slow frames counted while Fallen.
    int slowFrames() const { return framesTooSlow; }
    /// The point this character follows while carried (kept after release).
    SceneObject* attachedTo() const { return attachPoint.get(); }
    /// The character's ragdoll.
    Ragdoll* ragdollComponent() const { return ragdoll.get(); }
    /// The character's animator.
    Animator* animator() const { return anim.get(); }
    /// Where grabbed objects are attached.
    SceneObject* hand() const { return handPoint.get(); }

    /// The fields both kinds share, for their descriptions (type_registry.h).
    static void Describe(TypeBuilder<Character>& type);

    /// "Walking", "Fallen", …
    static const char* StateName(State s);
    /// A linear curve from 0 at time 0 to 1 at `seconds` (the pose blends' curve).
    static Curve LinearTo(float seconds) { return Curve::Linear(0, 0, seconds, 1); }

protected:
    /// Called at the end of Release; empty here.
    virtual void OnRelease() {}
    /// Called at the end of AttachTo; empty here.
    virtual void OnAttach() {}
    /// Called after every change of state, once traced.
    virtual void OnStateChanged(State /*from*/, State /*to*/) {}

    /// Winds up, releases `grabbedObject` along the movement root's forward direction with
    /// `forceMultiplier`, follows through, then the parts go limp and the character walks.
    Routine Throw(const std::vector<Ref<Rigidbody>>* parts, float forceMultiplier);
    /// While Attached, follows `attachPoint` (kinematic move and turn).
    void SetGrabbedTransform();
    /// While Fallen, counts slow frames; the 30th in a row starts GetUp.
    void CheckSpeed(float sqrSpeed);
    /// Pulls the body to `attachPoint`, then Attached.
    Routine AdjustPosition();
    /// Ragdoll colliders on layer 21 for 0.15 s, then 0; the own object on `finalLayer`.
    Routine TemporaryDisableCollisions(int finalLayer);
    /// Puts the object of every ragdoll collider on `layerIndex`.
    void ToggleCollisions(int layerIndex);
    /// Blends `parts` into `pose` along `curve` (the frame time added before each blend).
    Routine Animate(const Pose* pose, Curve curve, const std::vector<Ref<Rigidbody>>* parts);
    /// Checks that the grab, hold and both throw poses fit `upperBodyParts` (appending to `error`).
    bool CheckUpperBodyPoses(const std::vector<Ref<Rigidbody>>& upperBodyParts, std::string& error) const;

    /// Sets the character's own object upright on the floor under it, facing as its movement
    /// root: where a get-up brings the root.
    void StandBodyUp();

    /// Where a grabbed object is attached (designer-set).
    Ref<SceneObject> handPoint;
    PoseRef grabPose, holdPose, preThrowPose, throwPose, standUpPose;
    Ref<Ragdoll> ragdoll;
    RoutineHandle animationRoutine;
    RoutineHandle adjustPositionRoutine;
    Ref<SceneObject> attachPoint;
    Ref<Animator> anim;
    int framesTooSlow = 0;

private:
    void ChangeState(State s);
};

template <>
struct EnumNames<Character::State> {
    static constexpr std::pair<Character::State, const char*> kValues[] = {
        {Character::State::Walking, "Walking"},
        {Character::State::AnimatingGrab, "AnimatingGrab"},
        {Character::State::Grabbing, "Grabbing"},
        {Character::State::Throwing, "Throwing"},
        {Character::State::AnimatingAttach, "AnimatingAttach"},
        {Character::State::Attached, "Attached"},
        {Character::State::Fallen, "Fallen"},
        {Character::State::GettingUp, "GettingUp"}};
};
