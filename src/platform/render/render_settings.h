#pragma once
// Scene-wide lighting and fog, as the level sets them (a level tints its fog). Linear fog by
// distance from the camera; the background colour is the camera's and is never fogged.
// One directional light: the first enabled Light in the world, or the default sun here.

#include <nlohmann/json.hpp>

#include <string>

#include "anim/base/rgba.h"
#include "anim/base/vec.h"

struct RenderSettings {
    /// Light that reaches every surface regardless of direction.
    static inline Rgba ambientLight{0.42f, 0.44f, 0.5f, 1};
    static inline bool fog = false;
    static inline Rgba fogColor{0.75f, 0.82f, 0.9f, 1};
    /// Distance in metres where fog starts and where it hides everything.
    static inline float fogStartDistance = 20;
    static inline float fogEndDistance = 80;
    /// Direction the default sun shines along (towards the ground), used when no Light exists.
    static inline Vec3 sunDirection{0.35f, -0.8f, 0.45f};
    static inline Rgba sunColor{0.8f, 0.78f, 0.74f, 1};

    /// Back to the defaults above.
    static void Reset();
    /// Applies a scene's settings ({"ambientLight", "fog", "fogColor", "fogStartDistance",
    /// "fogEndDistance"}); keys it does not know are left to others. False with `error`.
    static bool Apply(const nlohmann::json& settings, std::string& error);
};
