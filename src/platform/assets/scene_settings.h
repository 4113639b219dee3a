#pragma once
// Handlers for the "settings" block of scene files ({"fog": …, "ambient": …}), registered by
// the subsystems that own them (the renderer: fog, ambient, background) once at start-up.
// A key that no handler claims is an error, as an unknown component is: the scene fails to
// load and the checker reports it.
//
// A handler checks its value while the scene is built (reporting errors at the key's JSON
// path) and applies it only when the scene is activated, so a scene that fails to load
// changes no settings.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/type_registry.h"

class World;

struct SceneSetting {
    /// Reads the value; reports errors through the context and returns false on bad data.
    std::function<bool(const Json& value, LoadContext& ctx)> check;
    /// Applies a checked value to the world whose scene was activated.
    std::function<void(World& world, const Json& value)> apply;
};

class SceneSettings {
public:
    static SceneSettings& Get();
    /// Claims a settings key; registering a key again keeps the first handler.
    void Register(std::string key, SceneSetting handler);
    const SceneSetting* Find(std::string_view key) const;

private:
    std::map<std::string, SceneSetting, std::less<>> handlers_;
};
