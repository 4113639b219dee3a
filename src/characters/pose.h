#pragma once
// A pose: the local positions and rotations of a character's body parts, authored once and
// shared read-only by every character that uses it. Entry i belongs to part i of the body-part
// array the pose is applied to (upper body, lower body or whole body), in that order, so a
// pose holds at least as many entries as that array.

#include <cstddef>
#include <string>
#include <vector>

#include "anim/base/quat.h"
#include "anim/base/vec.h"
#include "platform/assets/record_ref.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"

class Rigidbody;

struct Pose {
    /// Local position (in the parent's space) of body part i, metres.
    std::vector<Vec3> positions;
    /// Local rotation (in the parent's space) of body part i.
    std::vector<Quat> rotations;

    /// Entries usable for parts: the shorter of the two arrays.
    size_t size() const { return positions.size() < rotations.size() ? positions.size() : rotations.size(); }

    /// Registers the record's fields (type_registry.h).
    static void Describe(TypeBuilder<Pose>& type);
};

/// A designer field naming a pose record ({"asset": "Poses/name"}).
using PoseRef = RecordRef<Pose>;

/// Checks that `pose` can be applied to `parts` (field names for the message); appends the
/// problem to `error` and returns false when it holds fewer entries than there are parts.
bool CheckPoseFits(const PoseRef& pose, const char* poseField, const std::vector<Ref<Rigidbody>>& parts,
                   const char* partsField, std::string& error);
