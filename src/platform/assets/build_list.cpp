/*
 * Reads the parsed build.json into a local list, gathering every bad key and entry on the way, and
 * hands it to `out` only when this call added no error.
 */
#include "platform/assets/build_list.h"

#include "platform/assets/asset_database.h"

bool BuildList::Read(AssetDatabase& db, BuildList& out, std::vector<std::string>& errors) {
    // The caller's list may already hold errors from elsewhere, so success is judged by growth and
    // not by emptiness.
    size_t before = errors.size();
    std::string error;
    auto json = db.ReadJson("build", error);
    if (!json) {
        errors.push_back(error);
        return false;
    }
    std::string file = db.PathOf("build");
    if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array()) {
        errors.push_back(file + ": $: the build list is {\"scenes\": [\"scenes/name\", …]}");
        return false;
    }
    for (auto& [key, value] : json->items())
        if (key != "scenes") errors.push_back(file + ": $." + key + ": unknown key (the build list has scenes)");
    BuildList list;
    const auto& scenes = (*json)["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i) {
        // Entries are numbered from zero like the build index, so a bad second scene is reported
        // at $.scenes[1].
        std::string where = file + ": $.scenes[" + std::to_string(i) + "]: ";
        if (!scenes[i].is_string()) {
            errors.push_back(where + "expected a scene name (\"scenes/name\")");
            continue;
        }
        std::string name = scenes[i].get<std::string>();
        if (!db.Exists(name)) errors.push_back(where + "no scene file " + db.PathOf(name));
        list.scenes.push_back(std::move(name));
    }
    if (errors.size() != before) return false;
    out = std::move(list);
    return true;
}
