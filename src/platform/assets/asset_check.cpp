/*
 * Checks an assets folder by loading its files with the game's own loaders and gathering the
 * problems instead of stopping at the first. The registered checks, setups and required names sit
 * in static tables that CheckAssets reads, so registration has to come before the call.
 * CheckAssets first finds the JSON files that cannot be read, then sends the others to their own
 * check or to the template, scene or record check. One scratch world serves the whole pass, and
 * its batches are aborted so that no built object stays in it.
 */
#include "platform/assets/asset_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/assets/asset_database.h"
#include "platform/assets/build_list.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

namespace fs = std::filesystem;

namespace {
// The table is created on first use, so registering works even during another file's static
// initialisation. The three tables below are made the same way.
std::map<std::string, AssetCheck>& Checks() {
    static std::map<std::string, AssetCheck> checks;
    return checks;
}

std::map<std::string, FolderCheck>& FolderChecks() {
    static std::map<std::string, FolderCheck> checks;
    return checks;
}

std::vector<std::function<void(World&)>>& Setups() {
    static std::vector<std::function<void(World&)>> setups;
    return setups;
}

std::map<std::string, std::string>& Required() {
    static std::map<std::string, std::string> required;
    return required;
}

// Whether `name` uses, at any depth, one of the files that could not be read.
bool UsesBroken(AssetDatabase& db, const std::string& name, const std::set<std::string>& broken) {
    std::vector<std::string> todo{name};
    std::set<std::string> seen;
    while (!todo.empty()) {
        std::string next = std::move(todo.back());
        todo.pop_back();
        if (!seen.insert(next).second) continue;
        if (broken.count(next)) return true;
        std::string error;
        // A name that cannot be read but is not in broken, such as a missing file, is passed over;
        // the file that refers to it is still checked.
        if (auto json = db.ReadJson(next, error)) AssetDatabase::CollectReferences(*json, todo);
    }
    return false;
}

void CheckTemplate(World& world, AssetDatabase& db, const std::string& name, std::vector<std::string>& errors) {
    std::string error;
    auto t = db.LoadTemplate(name, error);
    if (!t) {
        errors.push_back(error);
        return;
    }
    // A copy that builds is thrown away unwoken; one that does not is aborted by the spawn.
    world.BeginBatch();
    InstantiateInto(world, *t, nullptr, nullptr, &errors);
    world.AbortBatch();
}

void CheckScene(World& world, AssetDatabase& db, const std::string& name, std::vector<std::string>& errors) {
    world.BeginBatch();
    SceneBuild build;
    BuildScene(world, db, name, build);
    world.AbortBatch();
    errors.insert(errors.end(), build.errors.begin(), build.errors.end());
}

void CheckRecord(AssetDatabase& db, const std::string& name, const nlohmann::json& json,
                 std::vector<std::string>& errors) {
    // The caller has made sure that the key exists, which operator[] on a const JSON object
    // requires.
    const TypeInfo* type =
        json["type"].is_string() ? TypeRegistry::Get().Find(json["type"].get<std::string>()) : nullptr;
    // A type registered under another kind is refused just like an unknown name.
    if (!type || type->kind != TypeInfo::Kind::kRecord) {
        errors.push_back(db.PathOf(name) + ": $.type: unknown record type " + json["type"].dump());
        return;
    }
    std::string error;
    if (!db.LoadRecord(name, *type, error)) errors.push_back(error);
}
}  // namespace

// Registering a filename again replaces its earlier check. The name is matched against the path
// relative to the assets folder, so a nested file has to include its folder.
void RegisterAssetCheck(std::string filename, AssetCheck check) { Checks()[std::move(filename)] = std::move(check); }

void RegisterFolderCheck(std::string folder, FolderCheck check) {
    FolderChecks()[std::move(folder)] = std::move(check);
}

void RegisterAssetCheckSetup(std::function<void(World&)> setup) { Setups().push_back(std::move(setup)); }

void RegisterRequiredAsset(std::string name, std::string why) {
    // An empty reason withdraws the requirement. Names carry no extension; CheckAssets adds
    // ".json" when it looks for them.
    if (why.empty()) Required().erase(name);
    else Required()[std::move(name)] = std::move(why);
}

bool CheckAssets(const std::string& assetsDir, std::vector<std::string>& errors, std::vector<std::string>* unchecked) {
    // The result compares against this count, so errors the caller already had do not make the
    // check fail.
    size_t before = errors.size();
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) {
        errors.push_back(assetsDir + ": not a folder");
        return false;
    }
    AssetDatabase db(assetsDir);
    World world;
    for (auto& setup : Setups()) setup(world);

    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(assetsDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), assetsDir, ec).generic_string());
    // Keeps the order of the report stable between runs, and the binary search for required files
    // at the end depends on it.
    std::sort(files.begin(), files.end());

    // Data files that are not JSON, found first so that their users can be left out.
    std::set<std::string> broken;
    for (const std::string& rel : files) {
        if (fs::path(rel).extension() != ".json" || Checks().count(rel)) continue;
        // Drops the five characters of ".json", so "levels/a.json" becomes the asset name
        // "levels/a".
        std::string name = rel.substr(0, rel.size() - 5), error;
        if (name != "build" && !db.ReadJson(name, error)) broken.insert(name);
    }

    bool sawBuildList = false;
    for (const std::string& rel : files) {
        std::string path = db.root() + "/" + rel;
        // Comes before the extension test, so a registered file is checked even if it is not JSON.
        if (auto it = Checks().find(rel); it != Checks().end()) {
            it->second(path, errors);
            continue;
        }
        if (fs::path(rel).extension() != ".json") continue;
        std::string name = rel.substr(0, rel.size() - 5);
        if (name == "build") {
            sawBuildList = true;
            BuildList list;
            BuildList::Read(db, list, errors);
            continue;
        }
        std::string error;
        auto json = db.ReadJson(name, error);
        if (!json) {
            errors.push_back(error);
        } else if (UsesBroken(db, name, broken)) {
            // The unreadable file it depends on gets an error of its own, so this one is only
            // listed as unchecked, without errors that merely follow from the other.
            if (unchecked) unchecked->push_back(path);
        } else if (json->is_object() && json->contains("root")) {
            // The keys are tried in order, so a file with both "root" and "type" is checked as a
            // template.
            CheckTemplate(world, db, name, errors);
        } else if (json->is_object() && json->contains("objects")) {
            CheckScene(world, db, name, errors);
        } else if (json->is_object() && json->contains("type")) {
            CheckRecord(db, name, *json, errors);
        } else {
            errors.push_back(path +
                             ": $: not a template {\"root\"}, scene {\"objects\"} or record {\"type\"}, "
                             "and no check is registered for this file");
        }
    }
    // These run once each, whether or not their folder holds files, since the folder name is only
    // the table's key.
    for (const auto& [folder, check] : FolderChecks()) check(db, errors);
    if (!sawBuildList) errors.push_back(db.root() + "/build.json: the build list is missing");
    for (const auto& [name, why] : Required())
        if (!std::binary_search(files.begin(), files.end(), name + ".json"))
            errors.push_back(db.PathOf(name) + ": missing: " + why);
    return errors.size() == before;
}
