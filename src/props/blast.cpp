/*
 * Carries out an explosion in one call and reports what it reached. Blast runs the grabbable pass
 * and then the player pass, both through the caller's buffer, so the first count has to be taken
 * before the second pass reuses it. Shake and effect follow whether or not anything was in reach.
 * TraceBlast is separate, because the piece count comes from the explosive itself.
 */
#include "props/blast.h"

#include "characters/grabable.h"
#include "control/custom_cam.h"
#include "control/new_joystick_controller.h"
#include "platform/assets/instantiate.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"

namespace {
constexpr float kShakeIntensity = 2;
constexpr float kShakeTime = 0.3f;  // seconds
}  // namespace

int FindAllGrabables(Vec3 centre, float force, float radius, std::vector<Collider*>& found) {
    BlastGrabables(centre, radius, force, radius, found);
    return static_cast<int>(found.size());
}

bool FindPlayer(Vec3 centre, float force, float radius, std::vector<Collider*>& found) {
    const uint32_t mask = LayerMask::GetMask("Controller");
    // A zero mask selects no layer, so the query is skipped and `found` keeps what the caller had
    // in it.
    if (!mask) return false;
    Physics::OverlapSphereNonAlloc(centre, radius, found, mask);
    if (found.empty()) return false;
    // Only the first hit is tried, so a controller with several colliders in reach is pushed once.
    NewJoystickController* controller = found.front()->object().GetComponent<NewJoystickController>();
    if (!controller) return false;
    controller->ApplyExplosion(centre, force, radius);
    return true;
}

BlastReach Blast(Vec3 centre, float force, float radius, const TemplateRef& effect, std::vector<Collider*>& found) {
    BlastReach reach;
    reach.grabables = FindAllGrabables(centre, force, radius, found);
    reach.player = FindPlayer(centre, force, radius, found);
    // Camera and effect are both optional; without them the forces still apply.
    if (CustomCam* cam = CustomCam::Instance.get()) cam->Shake(kShakeIntensity, kShakeTime);
    if (effect) Instantiate(effect, centre, Quat::Identity());
    return reach;
}

// Reads name, position and world from the explosive, so call it while that component still exists.
void TraceBlast(const Component& explosive, const char* kind, const std::string& by, int pieces,
                const BlastReach& reach) {
    const Vec3 p = explosive.transform().position();
    explosive.world().TraceEvent("explosion", {{"kind", kind},
                                               {"name", explosive.object().name()},
                                               {"by", by},
                                               {"pieces", pieces},
                                               {"grabables", reach.grabables},
                                               {"player", reach.player},
                                               {"x", p.x},
                                               {"y", p.y},
                                               {"z", p.z}});
}
