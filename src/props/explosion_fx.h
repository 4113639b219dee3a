#pragma once
// The flash of a blast effect: it swells to 8 times its size while its own copy of its
// renderer's material fades out, over 0.3 seconds, then the effect is gone.

#include "platform/core/component.h"
#include "platform/core/object.h"

class Renderer;

class ExplosionFX final : public Component {
public:
    static constexpr float kScale = 8;
    static constexpr float kTime = 0.3f;  // seconds

    /// The renderer whose material fades.
    Ref<Renderer> renderer;

    void Awake() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<ExplosionFX>& type);
};
