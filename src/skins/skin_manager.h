#pragma once
// The skin catalogue singleton (main scene, kept for the whole run): every skin record of the
// resource folder "SkinDatas", loaded once when created, in file-name order (the order of the
// shop's buttons and the index space of random draws), and looked up by identifier.
//
// A catalogue with bad data is refused whole, each problem logged with its file and field:
// a record that does not read (an empty identifier, a negative cost, no template, …) or two
// records with one identifier. The game then runs without skins.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "skins/skin_data.h"

class AssetDatabase;

class SkinManager final : public Component {
public:
    /// The registered catalogue; a second one destroys its own object.
    static inline Singleton<SkinManager> Instance;
    /// The resource folder of the skin records.
    static constexpr const char* kFolder = "SkinDatas";

    /// Every skin, in file-name order.
    std::vector<SkinRef> loadedSkins;
    /// Every skin by identifier.
    std::map<std::string, SkinRef, std::less<>> loadedSkinsDict;

    void Awake() override;

    /// The skin with that identifier; null when there is none (the empty string included).
    SkinRef GetSkin(std::string_view identifier) const;
    /// A skin drawn uniformly from the catalogue; null when it is empty.
    SkinRef GetRandomSkin() const;
    /// A skin drawn uniformly from those not bought; null when every skin is bought.
    SkinRef GetNonBoughtRandomSkin();
    /// The skin "CurrentPlayerSkin" names; null when it is empty or absent, and null with a
    /// warning when it names a skin the catalogue no longer has.
    SkinRef GetRegisteredSkin();

    /// Reads the catalogue of `db`: every SkinData record of kFolder in file-name order (files
    /// of other record types are skipped). Any problem, each appended to `errors` as
    /// "file: $.field: what", refuses the whole catalogue: the result is then empty. Problems
    /// between files (an identifier used twice) go to `acrossFiles` instead when it is given.
    static std::vector<SkinRef> LoadCatalogue(AssetDatabase& db, std::vector<std::string>& errors,
                                              std::vector<std::string>* acrossFiles = nullptr);

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<SkinManager>& type);
};
