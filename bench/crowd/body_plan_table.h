#pragma once
// The 11-bone character of the crowd scenes as a table: the raw Bullet scene is built from it,
// the engine scene from the game's body plan template (assets/templates/body_plan.json), which
// the engine scene checks against it.

#include <array>

#include "anim/base/vec.h"

namespace crowd {

enum class BoneShape { Box, Sphere, Capsule };

struct Bone {
    const char* name;
    int parent;   // index in the table, -1 for the root bone
    Vec3 centre;  // standing pose, feet at y = 0, metres
    BoneShape shape;
    Vec3 size;           // box: half extents; sphere: (radius); capsule: (radius, cylinder length, axis)
    float mass;          // kg
    Vec3 pivot;          // joint pivot in the standing pose (unused for the root bone)
    float swing, twist;  // degrees
    Vec3 twistAxis;
};

inline constexpr std::array<Bone, 11> kBones{{
    {"Pelvis", -1, {0, 0.95f, 0}, BoneShape::Box, {0.15f, 0.10f, 0.10f}, 8, {}, 0, 0, {}},
    {"Chest", 0, {0, 1.20f, 0}, BoneShape::Box, {0.17f, 0.15f, 0.10f}, 10, {0, 1.05f, 0}, 30, 20, {0, 1, 0}},
    {"Head", 1, {0, 1.50f, 0}, BoneShape::Sphere, {0.12f, 0, 0}, 4, {0, 1.36f, 0}, 40, 30, {0, 1, 0}},
    {"UpperArmL",
     1,
     {-0.32f, 1.28f, 0},
     BoneShape::Capsule,
     {0.05f, 0.20f, 0},
     2,
     {-0.17f, 1.28f, 0},
     80,
     30,
     {1, 0, 0}},
    {"ForearmL",
     3,
     {-0.58f, 1.28f, 0},
     BoneShape::Capsule,
     {0.045f, 0.20f, 0},
     1.5f,
     {-0.45f, 1.28f, 0},
     60,
     10,
     {1, 0, 0}},
    {"UpperArmR", 1, {0.32f, 1.28f, 0}, BoneShape::Capsule, {0.05f, 0.20f, 0}, 2, {0.17f, 1.28f, 0}, 80, 30, {1, 0, 0}},
    {"ForearmR",
     5,
     {0.58f, 1.28f, 0},
     BoneShape::Capsule,
     {0.045f, 0.20f, 0},
     1.5f,
     {0.45f, 1.28f, 0},
     60,
     10,
     {1, 0, 0}},
    {"ThighL", 0, {-0.09f, 0.67f, 0}, BoneShape::Capsule, {0.07f, 0.30f, 1}, 5, {-0.09f, 0.85f, 0}, 60, 20, {0, 1, 0}},
    {"ShinL", 7, {-0.09f, 0.25f, 0}, BoneShape::Capsule, {0.06f, 0.30f, 1}, 3.5f, {-0.09f, 0.46f, 0}, 60, 5, {0, 1, 0}},
    {"ThighR", 0, {0.09f, 0.67f, 0}, BoneShape::Capsule, {0.07f, 0.30f, 1}, 5, {0.09f, 0.85f, 0}, 60, 20, {0, 1, 0}},
    {"ShinR", 9, {0.09f, 0.25f, 0}, BoneShape::Capsule, {0.06f, 0.30f, 1}, 3.5f, {0.09f, 0.46f, 0}, 60, 5, {0, 1, 0}},
}};

inline constexpr int kPelvis = 0, kUpperArmL = 3, kUpperArmR = 5, kThighL = 7, kShinL = 8, kThighR = 9, kShinR = 10;

/// Bullet damping per second (1 - d)^t of every bone, and the engine drag values that give it
/// at the 0.02 s step.
inline constexpr float kLinearDamping = 0.05f, kAngularDamping = 0.85f;
inline constexpr float kDrag = 0.05135f, kAngularDrag = 1.934f;
inline constexpr float kFriction = 0.5f;
inline constexpr float kStep = 0.02f;

/// Where character i of n stands (grid of ceil(sqrt(n)) columns, 1.5 m apart, centred).
Vec3 GridPoint(int i, int n);

/// The walk cycle of the walkers scene at time t for character i of n.
struct WalkPose {
    Vec3 rootPosition;
    float headingDeg;                                // about y, 0 along +z
    float thighL, thighR, shinL, shinR, armL, armR;  // degrees about x
    float pelvisBob;                                 // metres
};
WalkPose Walk(int i, int n, float t);

}  // namespace crowd
