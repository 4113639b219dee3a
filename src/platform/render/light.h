#pragma once
// The scene's directional light: it shines along its object's forward direction. The first
// enabled one found is used; without any, the sun of the world's RenderSettings lights the scene.

#include "anim/base/rgba.h"
#include "platform/core/component.h"

class Light : public Component {
public:
    Rgba color{1, 0.98f, 0.94f, 1};  ///< light colour
    float intensity = 0.8f;          ///< multiplies the colour

    /// The light the renderer uses in `world`, or null.
    static Light* Find(const World& world);

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Light>& type);
};
