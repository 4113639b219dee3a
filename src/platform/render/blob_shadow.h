#pragma once
// A soft round shadow on the level's floor below a caster, so that how high a thrown body flies
// reads at a glance: full size and darkness while the caster stands on the floor, smaller and
// fainter the higher it is, gone above `fadeHeight`.
//
// The floor is the nearest static collider straight below the cast point (what moves, triggers
// and the caster's own bodies are looked through). The renderer finds it when it draws a frame
// and draws every shadow of the frame as one batch of flat soft discs, after the opaque meshes
// and before everything blended; nothing is done while nothing is drawn.

#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class BlobShadow final : public Component {
public:
    /// Radius of the shadow while the caster stands on the floor, metres.
    float radius = 0.45f;
    /// Darkness at the shadow's centre while the caster stands on the floor (0: none, 1: black).
    float opacity = 0.4f;
    /// The object the shadow is cast from (the hips of a ragdoll, say); none: this object.
    Ref<SceneObject> caster;
    /// Height of the cast point above the floor while the caster stands on it, metres: at that
    /// height or below the shadow is full.
    float standingHeight = 0;
    /// Height above the standing height at which the shadow has shrunk to half its radius and
    /// faded out, metres.
    float fadeHeight = 6;

    /// Where the shadow lies this frame: false when there is no floor below within reach or it
    /// has faded out. Used by the renderer.
    struct Placement {
        Vec3 centre;  ///< on the floor, metres (lifted a little off it)
        Vec3 normal;  ///< the floor's normal there
        float radius = 0;
        float opacity = 0;
    };
    bool Place(Placement& out) const;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<BlobShadow>& type);
};
