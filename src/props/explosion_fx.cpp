/*
 * Awake starts two tweens of equal length, one on the scale and one on the material's colour, and
 * the end of the fade destroys the object. No per-frame code is needed.
 */
#include "props/explosion_fx.h"

#include <memory>

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"

void ExplosionFX::Awake() {
    Tween::Scale(transform(), kScale, kTime);
    Renderer* r = renderer.get();
    if (!r) return;  // refused at load
    Ref<Object> self(&object());
    // A private copy: other objects sharing the material keep theirs.
    std::weak_ptr<Material> weak = r->material();
    // The tween holds the material weakly and does not keep it alive: once it is gone, reads give
    // white and writes do nothing.
    Tween::Fade(
        [weak] {
            auto m = weak.lock();
            return m ? m->color() : Rgba::White();
        },
        [weak](Rgba c) {
            if (auto m = weak.lock()) m->SetColor(c);
        },
        0.0f, kTime)
        .SetTarget(self)
        .OnComplete([this, self] {
            // self is tested before the member calls, because the captured this would dangle if
            // the object had gone first.
            if (self) world().Destroy(&object());
        });
}

void ExplosionFX::Describe(TypeBuilder<ExplosionFX>& type) {
    type.Doc("A blast's flash: swells to 8 times its size while its renderer's own material fades out, over 0.3 s")
        .Field("renderer", &ExplosionFX::renderer, "The renderer whose material fades (a transparent material)",
               kRequired);
}
