#pragma once
// A procedural animator with float parameters. Its clip moves either the bones of the body
// plan under its object (Pelvis, Chest, Head, UpperArmL/R, ForearmL/R, ThighL/R, ShinL/R,
// found by name) or its own object (the generic clips traps use). The parameter "speed"
// drives every clip: for the humanoid it blends idle (0), walk (1) and run (2); for a generic
// clip it scales the playback rate (0 freezes it).
//
// Offsets are applied on top of the pose captured when the animator first runs; each bone
// turns about its own origin, in its own axes (legs about x, arms about y). While disabled it
// does not touch the bones at all, so a ragdoll or a pose routine can own them.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "anim/base/quat.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

class Animator : public Component {
public:
    enum class Clip { None, Humanoid, Wobble, Piston, Bob, Spin };

    Clip clip = Clip::Humanoid;  ///< what it plays
    float speed = 1;             ///< starting value of the "speed" parameter
    float frequency = 1;         ///< generic clips: cycles per second at speed 1
    Vec3 amplitude{};            ///< generic clips: local position offset at full swing, metres
    Vec3 angles{};               ///< generic clips: local rotation at full swing, degrees (Spin: per cycle)

    void SetFloat(std::string_view name, float value);
    /// The parameter's value (0 for a name never set).
    float GetFloat(std::string_view name) const;

    /// Captures the current local poses as the rest pose again (after a template change).
    void Rebind();
    /// Advances the clip by `dt` seconds and poses the bones (Update calls it).
    void Evaluate(float dt);

    void Awake() override;
    void Update() override;

    /// Bone names the humanoid clip animates, in the order it keeps them.
    static const std::vector<std::string>& BoneNames();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Animator>& type);

private:
    struct Bone {
        Transform* t = nullptr;
        Vec3 restPosition;
        Quat restRotation;
    };
    void Pose(size_t bone, Vec3 offset, Vec3 eulerDeg);
    void EvaluateHumanoid(float dt, float s);
    void EvaluateGeneric(float dt, float s);

    std::map<std::string, float, std::less<>> params_;
    std::vector<Bone> bones_;  // humanoid: BoneNames() order (missing ones null); else just this object
    bool bound_ = false;
    float phase_ = 0, idlePhase_ = 0;  // radians
};

template <>
struct EnumNames<Animator::Clip> {
    static constexpr std::pair<Animator::Clip, const char*> kValues[] = {
        {Animator::Clip::None, "None"},     {Animator::Clip::Humanoid, "Humanoid"}, {Animator::Clip::Wobble, "Wobble"},
        {Animator::Clip::Piston, "Piston"}, {Animator::Clip::Bob, "Bob"},           {Animator::Clip::Spin, "Spin"}};
};
