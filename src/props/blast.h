#pragma once
// The blast an explosive sets off where it stands: every grabbable in reach reacts in its own
// way (characters go down and fly, props take an impulse), the player's movement controller
// in reach is pushed, the camera shakes, and the blast effect appears. It calls no other
// explosive: blasts chain only when something they fling hits another one hard enough.

#include <string>
#include <vector>

#include "anim/base/vec.h"
#include "platform/assets/template.h"

class Collider;
class Component;

/// What a blast reached.
struct BlastReach {
    int grabables = 0;    ///< colliders on the "Grabable" layer in reach
    bool player = false;  ///< the player's movement controller was pushed
};

/// Every collider on the "Grabable" layer within `radius` of `centre` has its Grabable react
/// (one call per collider, none for a collider without one). `found` is the caller's buffer.
int FindAllGrabables(Vec3 centre, float force, float radius, std::vector<Collider*>& found);
/// The first collider on the "Controller" layer within `radius` of `centre` has its movement
/// controller pushed and play its blast reaction. Whether there was one.
bool FindPlayer(Vec3 centre, float force, float radius, std::vector<Collider*>& found);
/// The whole blast: grabbables, player, the camera shake (intensity 2, 0.3 s) and a copy of
/// `effect` at `centre` with no rotation (when set).
BlastReach Blast(Vec3 centre, float force, float radius, const TemplateRef& effect, std::vector<Collider*>& found);

/// The trace line of an explosive's blast ("explosion"): its kind, name and position, what set
/// it off, how many pieces flew and what the blast reached.
void TraceBlast(const Component& explosive, const char* kind, const std::string& by, int pieces,
                const BlastReach& reach);
