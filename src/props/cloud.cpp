/*
 * Moves the object along x by speed times frame time, so the drift does not depend on the frame
 * rate.
 */
#include "props/cloud.h"

#include "platform/core/time.h"
#include "platform/core/type_registry.h"

void Cloud::Update() {
    Vec3 p = transform().position();
    p.x -= moveSpeed * Time::deltaTime();
    // The overshoot is dropped: -30.4 becomes 120, not 119.6.
    if (p.x < kWrapBelow) p.x = kReenterAt;
    transform().SetPosition(p);
}

void Cloud::Describe(TypeBuilder<Cloud>& type) {
    type.Doc("Background scenery drifting towards -x; below x -30 it re-enters at x 120")
        .Field("moveSpeed", &Cloud::moveSpeed, "Drift speed towards -x", Unit::kMetresPerSecond, Range{0, 1000});
}
