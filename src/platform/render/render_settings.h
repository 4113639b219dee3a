#pragma once
// Scene-wide lighting and fog of one world, as its level sets them (a level tints its fog).
// Linear fog by distance from the camera; the background colour is the camera's and is never
// fogged. One directional light: the first enabled Light in the world, or the default sun here.
//
// The renderer reads the settings added to the world it draws (`world.Get<RenderSettings>()`),
// or the defaults below when there are none.

#include <nlohmann/json.hpp>

#include <string>

#include "anim/base/rgba.h"
#include "anim/base/vec.h"
#include "platform/core/world.h"

class RenderSettings final : public FindableSystem<RenderSettings> {
public:
    /// Light that reaches every surface regardless of direction.
    Rgba ambientLight{0.42f, 0.44f, 0.5f, 1};
    bool fog = false;
    Rgba fogColor{0.75f, 0.82f, 0.9f, 1};
    /// Distance in metres where fog starts and where it hides everything.
    float fogStartDistance = 20;
    float fogEndDistance = 80;
    /// Direction the default sun shines along (towards the ground), used when no Light exists.
    Vec3 sunDirection{0.35f, -0.8f, 0.45f};
    Rgba sunColor{0.8f, 0.78f, 0.74f, 1};

    /// Back to the defaults above.
    void Reset();
    /// Applies a scene's settings ({"ambientLight", "fog", "fogColor", "fogStartDistance",
    /// "fogEndDistance"}); keys it does not know are left to others. False with `error`.
    bool Apply(const nlohmann::json& settings, std::string& error);

    /// The defaults, read-only: what a world without settings of its own is drawn with.
    static const RenderSettings& Defaults();
    /// The settings of `world`, or the defaults.
    static const RenderSettings& Of(const World& world) {
        const RenderSettings* s = world.Get<RenderSettings>();
        return s ? *s : Defaults();
    }
};
