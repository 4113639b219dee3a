#include "platform/render/animator.h"

#include <cmath>

#include "anim/base/mathf.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"

namespace {
enum BoneIndex {
    kPelvis,
    kChest,
    kHead,
    kUpperArmL,
    kUpperArmR,
    kForearmL,
    kForearmR,
    kThighL,
    kThighR,
    kShinL,
    kShinR
};

Transform* FindByName(Transform& root, std::string_view name) {
    for (int i = 0; i < root.childCount(); ++i) {
        Transform* c = root.GetChild(i);
        if (c->object().name() == name) return c;
        if (Transform* deeper = FindByName(*c, name)) return deeper;
    }
    return nullptr;
}

float Smooth(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3 - 2 * t);
}
}  // namespace

const std::vector<std::string>& Animator::BoneNames() {
    static const std::vector<std::string> names = {"Pelvis",   "Chest",  "Head",   "UpperArmL", "UpperArmR", "ForearmL",
                                                   "ForearmR", "ThighL", "ThighR", "ShinL",     "ShinR"};
    return names;
}

void Animator::Awake() {
    if (params_.find("speed") == params_.end()) params_["speed"] = speed;
}

void Animator::SetFloat(std::string_view name, float value) {
    auto it = params_.find(name);
    if (it != params_.end()) it->second = value;
    else params_.emplace(std::string(name), value);
}

float Animator::GetFloat(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() ? it->second : 0.0f;
}

void Animator::Rebind() {
    bones_.clear();
    if (clip == Clip::Humanoid) {
        for (const std::string& n : BoneNames()) {
            Transform* t = FindByName(transform(), n);
            bones_.push_back({t, t ? t->localPosition() : Vec3{}, t ? t->localRotation() : Quat{}});
        }
    } else {
        bones_.push_back({&transform(), transform().localPosition(), transform().localRotation()});
    }
    bound_ = true;
}

void Animator::Update() { Evaluate(Time::deltaTime()); }

void Animator::Evaluate(float dt) {
    if (clip == Clip::None) return;
    if (!bound_) Rebind();
    float s = GetFloat("speed");
    if (clip == Clip::Humanoid) EvaluateHumanoid(dt, s);
    else EvaluateGeneric(dt, s);
}

void Animator::Pose(size_t i, Vec3 offset, Vec3 eulerDeg) {
    if (i >= bones_.size()) return;
    Bone& b = bones_[i];
    if (!b.t) return;
    b.t->SetLocalPosition(b.restPosition + offset);
    b.t->SetLocalRotation(b.restRotation * Quat::Euler(eulerDeg));
}

void Animator::EvaluateHumanoid(float dt, float s) {
    // Blend weights: walking grows from 0 to 1 over speed 0..1, running on top over 1..2.
    float walk = Mathf::Clamp01(s), run = Mathf::Clamp01(s - 1);
    float cadence = 1.5f * walk + 0.9f * run;  // strides (two steps) per second
    phase_ = std::fmod(phase_ + 2 * Mathf::PI * cadence * dt, 2 * Mathf::PI);
    idlePhase_ = std::fmod(idlePhase_ + 2 * Mathf::PI * 0.45f * dt, 2 * Mathf::PI);
    // sp > 0: the left leg is behind and the right one ahead; the left leg swings forwards
    // through the half stride where cp < 0.
    float sp = std::sin(phase_), cp = std::cos(phase_);
    float idle = (1 - walk) * std::sin(idlePhase_);

    // Hips: up at each push-off, turning with the leg that swings forwards; the chest leans into
    // the stride and turns against the hips, the head stays level.
    float lean = 4 * walk + 10 * run;
    Pose(kPelvis, {0, (0.025f * walk + 0.03f * run) * std::fabs(sp) + 0.006f * idle, 0}, {0, 6 * walk * sp, 0});
    Pose(kChest, {0, 0.008f * idle, 0}, {lean + 1.5f * idle, -9 * walk * sp, 0});
    Pose(kHead, {}, {-0.7f * lean - 1.5f * idle, 3 * walk * sp, 0});

    // Legs swing fore and aft under the hips (a positive turn about x swings a hanging leg
    // backwards). The knee of the leg swinging forwards folds, most at mid-swing, and
    // straightens before the foot lands; the leg on the ground keeps a little bend.
    float thigh = 24 * walk + 18 * run;
    float knee = 6 * walk + 8 * run, fold = 30 * walk + 55 * run;
    Pose(kThighL, {}, {thigh * sp, 0, 0});
    Pose(kThighR, {}, {-thigh * sp, 0, 0});
    Pose(kShinL, {}, {knee + fold * std::max(0.0f, -cp), 0, 0});
    Pose(kShinR, {}, {knee + fold * std::max(0.0f, cp), 0, 0});

    // Arms lie along their own x axis in the body plan: a turn about z first lets them hang
    // close to the sides, then a turn about x swings each against its leg. The elbows bend
    // forwards (a turn about the forearm's y), to a right angle when running.
    const float hang = 80 - 3 * idle;
    float arm = 22 * walk + 23 * run;
    Pose(kUpperArmL, {}, {-arm * sp, 0, hang});
    Pose(kUpperArmR, {}, {arm * sp, 0, -hang});
    float elbow = 12 + 33 * walk + 45 * run;
    Pose(kForearmL, {}, {0, elbow + 8 * walk * sp, 0});
    Pose(kForearmR, {}, {0, -elbow + 8 * walk * sp, 0});
}

void Animator::EvaluateGeneric(float dt, float s) {
    phase_ = std::fmod(phase_ + 2 * Mathf::PI * frequency * s * dt, 2 * Mathf::PI * 64);
    float p = phase_;
    switch (clip) {
        case Clip::Wobble: {
            // Three incommensurate swings, all at rest at phase 0.
            Vec3 e{angles.x * std::sin(p), angles.y * std::sin(0.5f * p), angles.z * std::sin(1.5f * p)};
            Pose(0, amplitude * std::sin(2 * p), e);
            break;
        }
        case Clip::Piston: {
            // A fast push out over the first fifth of the cycle, a slow return over the rest.
            float u = p / (2 * Mathf::PI);
            u -= std::floor(u);
            float out = u < 0.2f ? Smooth(u / 0.2f) : 1 - Smooth((u - 0.2f) / 0.8f);
            Pose(0, amplitude * out, angles * out);
            break;
        }
        case Clip::Bob:
            Pose(0, amplitude * std::sin(p), angles * std::sin(p));
            break;
        case Clip::Spin:
            Pose(0, amplitude * std::sin(p), angles * (p / (2 * Mathf::PI)));
            break;
        default:
            break;
    }
}

void Animator::Describe(TypeBuilder<Animator>& type) {
    type.Doc(
            "A procedural animator: the humanoid clip moves the body plan's bones under its object, the generic "
            "clips move its own object")
        .Field("clip", &Animator::clip, "What it plays")
        .Field("speed", &Animator::speed,
               "Starting value of the \"speed\" parameter: humanoid idle 0, walk 1, run 2; generic clips' rate",
               Range{0, 100})
        .Field("frequency", &Animator::frequency, "Generic clips: cycles per second at speed 1", Unit::kHertz,
               Range{0, 1000})
        .Field("amplitude", &Animator::amplitude, "Generic clips: local position offset at full swing", Unit::kMetres)
        .Field("angles", &Animator::angles, "Generic clips: local rotation at full swing (Spin: per cycle)",
               Unit::kDegrees);
}
