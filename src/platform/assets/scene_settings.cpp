/*
 * Keeps one program-wide table from settings key to handler; Find gives null for an unclaimed key,
 * which BuildScene reports as an error.
 */
#include "platform/assets/scene_settings.h"

SceneSettings& SceneSettings::Get() {
    static SceneSettings settings;
    return settings;
}

void SceneSettings::Register(std::string key, SceneSetting handler) {
    handlers_.emplace(std::move(key), std::move(handler));
}

const SceneSetting* SceneSettings::Find(std::string_view key) const {
    auto it = handlers_.find(key);
    return it == handlers_.end() ? nullptr : &it->second;
}
