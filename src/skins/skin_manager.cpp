/*
 * Reads the skin records into a list and an index by identifier, then answers lookups and random
 * draws from them. LoadCatalogue does the reading and hands back either the full list or nothing;
 * Awake runs it once and builds the index from its result, so queries made before Awake find no
 * skin. List and index share the same records. Bought flags and the worn skin are not cached here
 * but read from the settings on each call.
 */
#include "skins/skin_manager.h"

#include "platform/assets/asset_database.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "skins/skin_settings.h"

// Static, so that the folder check can run it without a component. It carries on after a bad
// record, so one pass reports the problems of all files.
std::vector<SkinRef> SkinManager::LoadCatalogue(AssetDatabase& db, std::vector<std::string>& errors,
                                                std::vector<std::string>* acrossFiles) {
    const TypeInfo* type = TypeRegistry::Get().Find(typeid(SkinData));
    if (!type) {
        errors.push_back("the record type SkinData was never registered");
        return {};
    }
    std::vector<std::string>& between = acrossFiles ? *acrossFiles : errors;
    // The caller's lists may already hold entries, so success is judged by growth: entering with 2
    // errors and leaving with 2 keeps the skins, leaving with 3 clears them.
    const size_t before = errors.size(), betweenBefore = between.size();
    std::vector<SkinRef> skins;
    std::map<std::string, std::string, std::less<>> fileOf;  // identifier -> the file that has it
    for (const std::string& name : db.ListFolder(kFolder)) {
        std::string error;
        bool otherType = false;
        auto record = std::static_pointer_cast<const SkinData>(db.LoadRecord(name, *type, error, &otherType));
        if (!record) {
            if (!otherType) errors.push_back(error);
            continue;
        }
        // The first file keeps the identifier, because emplace leaves an existing entry alone. If
        // a second file repeats "crown", the error is listed under the second and names the first.
        auto [it, fresh] = fileOf.emplace(record->identifier, db.PathOf(name));
        if (!fresh) {
            between.push_back(db.PathOf(name) + ": $.identifier: \"" + record->identifier +
                              "\" is already the identifier of " + it->second +
                              " (identifiers are unique: each is the settings key of one skin's bought flag)");
            continue;
        }
        skins.push_back(std::move(record));
    }
    if (errors.size() != before || between.size() != betweenBefore) skins.clear();
    return skins;
}

void SkinManager::Awake() {
    // A second instance stops here with empty lists and leaves the registered catalogue untouched.
    if (!ClaimSingleton(Instance, this)) return;
    std::vector<std::string> errors;
    if (AssetDatabase* db = world().Get<AssetDatabase>()) loadedSkins = LoadCatalogue(*db, errors);
    else errors.push_back("no asset database is open");
    for (const std::string& e : errors) Log::Warningf("SkinManager: {}", e);
    if (!errors.empty()) Log::Warning("SkinManager: the skin catalogue was refused; the game runs without skins");
    loadedSkinsDict.clear();
    for (const SkinRef& skin : loadedSkins) loadedSkinsDict.emplace(skin->identifier, skin);
    world().TraceEvent("skin_catalogue", {{"skins", loadedSkins.size()}, {"errors", errors.size()}});
}

SkinRef SkinManager::GetSkin(std::string_view identifier) const {
    auto it = loadedSkinsDict.find(identifier);
    return it == loadedSkinsDict.end() ? nullptr : it->second;
}

SkinRef SkinManager::GetRandomSkin() const {
    if (loadedSkins.empty()) return nullptr;
    // The draw is an index: three skins give 0, 1 or 2. The check above keeps an empty range from
    // being drawn.
    return loadedSkins[static_cast<size_t>(Random::Range(0, static_cast<int>(loadedSkins.size())))];
}

// The candidates are gathered anew on each call, so a purchase counts from the next draw on.
// Without a settings store no skin is bought and the whole catalogue takes part.
SkinRef SkinManager::GetNonBoughtRandomSkin() {
    std::vector<SkinRef> candidates;
    for (const SkinRef& skin : loadedSkins)
        if (!SkinSettings::IsBought(world(), *skin)) candidates.push_back(skin);
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
}

SkinRef SkinManager::GetRegisteredSkin() {
    const std::string identifier = SkinSettings::CurrentPlayerSkin(world());
    if (identifier.empty()) return nullptr;
    SkinRef skin = GetSkin(identifier);
    if (!skin)
        Log::Warningf("the stored CurrentPlayerSkin \"{}\" is no skin of the catalogue: the player wears none",
                      identifier);
    return skin;
}

void SkinManager::Describe(TypeBuilder<SkinManager>& type) {
    type.Doc("The skin catalogue (main scene): every SkinData record of the folder SkinDatas, loaded once");
}
