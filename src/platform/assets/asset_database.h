#pragma once
// The asset database: one asset root folder (the game's assets/, or another one given with
// `--assets DIR`), and the cache of every file parsed from it. Files are parsed once; loads
// and spawns walk the parsed trees.
//
// Asset names are paths under the root without ".json": "scenes/main", "templates/coin",
// "SkinDatas/skin_cap"; pictures keep their extension ("SkinPictures/Crown.png"). Names never
// leave the root ("..", absolute paths are refused).
//
// A world reads the database added to it (`world.Get<AssetDatabase>()`): the static
// `Resources::` calls read the current world's. No threads.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/template.h"
#include "platform/core/world.h"

struct Sprite;
struct TypeInfo;

class AssetDatabase final : public FindableSystem<AssetDatabase> {
public:
    /// Opens the asset root `root` (a folder path); nothing is read until asked for.
    explicit AssetDatabase(std::string root = DefaultRoot());
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    /// The asset folder compiled into the program (the source tree's assets/).
    static std::string DefaultRoot();

    /// The asset root folder.
    const std::string& root() const { return root_; }
    /// File path of an asset name: root/name.json.
    std::string PathOf(std::string_view name) const;
    /// True when the name is well formed and its file exists.
    bool Exists(std::string_view name) const;

    /// The parsed JSON of an asset file, cached. Null with `error` ("file: line 3, …") on failure.
    std::shared_ptr<const nlohmann::json> ReadJson(std::string_view name, std::string& error);
    /// A template file ({"root": OBJECT}), cached. Null with `error` on failure.
    std::shared_ptr<const Template> LoadTemplate(std::string_view name, std::string& error);
    /// A PNG picture under the root, named with its extension ("SkinPictures/Crown.png"), read
    /// once and shared as a sprite of the whole picture. Null with `error` on failure.
    std::shared_ptr<const Sprite> LoadPicture(std::string_view name, std::string& error);
    /// Names of the .json files directly in a folder under the root, sorted by file name
    /// ("SkinDatas" gives "SkinDatas/a", "SkinDatas/b"). Empty when the folder is missing.
    std::vector<std::string> ListFolder(std::string_view folder) const;

    /// A record file ({"type": "SkinData", …fields}) of the given record type, read once and
    /// shared. Null with `error` (every problem, one per line) on failure; `wrongType` is set
    /// when the file holds another type.
    std::shared_ptr<const void> LoadRecord(std::string_view name, const TypeInfo& type, std::string& error,
                                           bool* wrongType = nullptr);

    /// Appends the asset names a parsed tree uses: nested instances ("template") and asset
    /// references ("asset"), at any depth of `json` (not inside the files they name).
    static void CollectReferences(const nlohmann::json& json, std::vector<std::string>& out);

    /// Forgets every parsed file (a later read parses again). Loaded objects keep what they hold.
    void ClearCache();

private:
    struct CachedRecord {
        std::type_index type = typeid(void);
        std::shared_ptr<const void> value;
    };

    bool ValidName(std::string_view name, std::string& error) const;

    std::string root_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> json_;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
    std::map<std::string, CachedRecord, std::less<>> records_;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> pictures_;
};
