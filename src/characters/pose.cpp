/*
 * Publishes the pose record's two arrays to the type registry and checks that a pose is long
 * enough for the body parts it is to be put on.
 */
#include "characters/pose.h"

void Pose::Describe(TypeBuilder<Pose>& type) {
    type.Doc(
            "Local positions and rotations of a character's body parts, entry i for part i of the array it is "
            "applied to")
        .Field("positions", &Pose::positions, "Local position of each body part, in its parent's space", Unit::kMetres,
               kRequired)
        .Field("rotations", &Pose::rotations, "Local rotation of each body part, in its parent's space", kRequired);
}

bool CheckPoseFits(const PoseRef& pose, const char* poseField, const std::vector<Ref<Rigidbody>>& parts,
                   const char* partsField, std::string& error) {
    if (!pose) return true;  // an unset pose is the field rules' business
    // Both arrays are tested because either may be the shorter: 10 positions and 8 rotations fit 8
    // parts but not 9. Spare entries are accepted.
    if (pose->positions.size() >= parts.size() && pose->rotations.size() >= parts.size()) return true;
    if (!error.empty()) error += "; ";
    // The text is appended after a separator, so one validation pass can report several unfit
    // poses together.
    error += std::string(poseField) + " (" + pose.name + ") holds " + std::to_string(pose->positions.size()) +
             " positions and " + std::to_string(pose->rotations.size()) + " rotations, fewer than the " +
             std::to_string(parts.size()) + " entries of " + partsField;
    return false;
}
