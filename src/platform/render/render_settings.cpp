/*
 * Holds the lighting and fog values of a world, with one read-only default set that Reset copies
 * from. Apply overlays JSON values on the current ones.
 */
#include "platform/render/render_settings.h"

#include "platform/render/material_library.h"

const RenderSettings& RenderSettings::Defaults() {
    // Built on the first call and shared from then on.
    static const RenderSettings defaults;
    return defaults;
}

void RenderSettings::Reset() {
    const RenderSettings& d = Defaults();
    ambientLight = d.ambientLight;
    fog = d.fog;
    fogColor = d.fogColor;
    fogStartDistance = d.fogStartDistance;
    fogEndDistance = d.fogEndDistance;
    sunDirection = d.sunDirection;
    sunColor = d.sunColor;
}

bool RenderSettings::Apply(const nlohmann::json& s, std::string& error) {
    if (!s.is_object()) {
        error = "settings: expected an object";
        return false;
    }
    // Work on copies that start from the current values: a missing key keeps its value, and a
    // failure further down leaves the settings untouched.
    Rgba ambient = ambientLight, fc = fogColor;
    bool on = fog;
    float start = fogStartDistance, end = fogEndDistance;
    if (s.contains("ambientLight") && !MaterialLibrary::ParseColor(s["ambientLight"], ambient)) {
        error = "settings.ambientLight: expected a colour";
        return false;
    }
    if (s.contains("fogColor") && !MaterialLibrary::ParseColor(s["fogColor"], fc)) {
        error = "settings.fogColor: expected a colour";
        return false;
    }
    if (s.contains("fog")) {
        if (!s["fog"].is_boolean()) {
            error = "settings.fog: expected true or false";
            return false;
        }
        on = s["fog"].get<bool>();
    }
    // Each key is paired with the local it fills, so both distances share one check.
    for (auto [key, target] : {std::pair{"fogStartDistance", &start}, std::pair{"fogEndDistance", &end}}) {
        if (!s.contains(key)) continue;
        if (!s[key].is_number()) {
            error = std::string("settings.") + key + ": expected a number";
            return false;
        }
        *target = s[key].get<float>();
    }
    // Reached only when every key present was valid, so the settings change together.
    ambientLight = ambient;
    fogColor = fc;
    fog = on;
    fogStartDistance = start;
    fogEndDistance = end;
    return true;
}
