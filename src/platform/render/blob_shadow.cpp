#include "platform/render/blob_shadow.h"

#include <algorithm>

#include "anim/base/mathf.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace {
// Looked for below the cast point down to this far, metres; a body thrown higher casts none.
constexpr float kReach = 40;
// Lifted off the floor so that the floor never shows through it, metres.
constexpr float kLift = 0.01f;
}  // namespace

bool BlobShadow::Place(Placement& out) const {
    if (!(opacity > 0) || !(radius > 0)) return false;
    PhysicsWorld* physics = world().Get<PhysicsWorld>();
    if (!physics) return false;
    const SceneObject* from = caster ? caster.get() : &object();
    Vec3 point = from->transform.position();
    RaycastHit hit;
    // From a little above the point, so that a caster sunk into the floor still finds it.
    if (!physics->RaycastStatic(point + Vec3{0, 0.05f, 0}, Vec3::Down(), kReach, LayerMask::kAll, hit)) return false;
    float height = std::max(0.0f, hit.distance - 0.05f - standingHeight);
    float t = fadeHeight > 0 ? Mathf::Clamp01(height / fadeHeight) : (height > 0 ? 1.0f : 0.0f);
    out.opacity = opacity * (1 - t);
    if (out.opacity <= 0.001f) return false;
    out.radius = radius * (1 - 0.5f * t);
    out.normal = hit.normal;
    out.centre = hit.point + hit.normal * kLift;
    return true;
}

void BlobShadow::Describe(TypeBuilder<BlobShadow>& type) {
    type.Doc(
            "A soft round shadow on the floor below the caster, smaller and fainter the higher the caster is, so "
            "that a thrown body's height reads at a glance")
        .Field("radius", &BlobShadow::radius, "Radius of the shadow while the caster stands on the floor",
               Unit::kMetres, Range{0, 100})
        .Field("opacity", &BlobShadow::opacity,
               "Darkness at the shadow's centre while the caster stands on the floor (0 none, 1 black)", Range{0, 1})
        .Field("caster", &BlobShadow::caster, "The object the shadow is cast from; null: this object")
        .Field("standingHeight", &BlobShadow::standingHeight,
               "Height of the cast point above the floor while the caster stands on it: the shadow is full there",
               Unit::kMetres, Range{0, 100})
        .Field("fadeHeight", &BlobShadow::fadeHeight,
               "Height above the standing height at which the shadow has halved and faded out", Unit::kMetres,
               Range{0, 1000});
}
