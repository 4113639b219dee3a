/*
 * Turns a scene file into live objects and a list of checked settings that are not yet applied.
 * BuildScene reads the JSON, uses one TreeLoader to build the objects and to carry the location
 * for settings errors, and gathers the messages in the SceneBuild. ApplySceneSettings later runs
 * the stored handlers on the stored values.
 */
#include "platform/assets/scene_builder.h"

#include "platform/assets/asset_database.h"
#include "platform/assets/scene_settings.h"
#include "platform/assets/tree_loader.h"
#include "platform/core/world.h"

bool BuildScene(World& world, AssetDatabase& db, std::string_view name, SceneBuild& out) {
    std::string error;
    std::shared_ptr<const nlohmann::json> json = db.ReadJson(name, error);
    if (!json) {
        out.errors.push_back(error);
        return false;
    }
    std::string file = db.PathOf(name);
    if (!json->is_object()) {
        out.errors.push_back(file + ": $: a scene is {\"settings\": {…}, \"objects\": [OBJECT, …]}");
        return false;
    }
    // An unknown key is noted and the build goes on, so one run reports as many problems as it
    // can.
    for (auto& [key, value] : json->items())
        if (key != "settings" && key != "objects")
            out.errors.push_back(file + ": $." + key + ": unknown key (a scene has settings and objects)");

    TreeLoader loader(world, db);
    if (json->contains("objects")) loader.BuildSceneObjects((*json)["objects"], file, out.roots);
    if (json->contains("settings")) {
        const nlohmann::json& settings = (*json)["settings"];
        loader.SetLocation(file, ".settings");
        if (!settings.is_object()) {
            loader.Error("expected {\"key\": value, …}");
        } else {
            for (auto& [key, value] : settings.items()) {
                loader.PushPath("." + key);
                const SceneSetting* handler = SceneSettings::Get().Find(key);
                // A check that fails without reporting leaves the error count unchanged and gets a
                // generic message; otherwise the setting would be dropped and the build would
                // still count as good.
                if (!handler) loader.Error("no subsystem reads the scene setting \"" + key + "\"");
                else if (size_t before = loader.errors().size(); handler->check(value, loader))
                    out.settings.emplace_back(handler, value);
                else if (loader.errors().size() == before)
                    loader.Error("bad value for the scene setting \"" + key + "\"");
                loader.PopPath();
            }
        }
    }
    out.errors.insert(out.errors.end(), loader.errors().begin(), loader.errors().end());
    return out.errors.empty();
}

void ApplySceneSettings(World& world, const SceneBuild& build) {
    for (auto& [handler, value] : build.settings) handler->apply(world, value);
}
