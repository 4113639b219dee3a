// The skin catalogue: records read from SkinDatas in file-name order, bad data refused whole
// naming the file and the field, the game's own twelve hats, and the lookups and random draws
// over what the settings store says is bought and worn.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "flow/store_keys.h"
#include "platform/core/image.h"
#include "skins/skin_manager.h"
#include "skins_fixture.h"

namespace {

// An asset folder of the test's own: a hat template and the given files.
struct Folder {
    TestDir dir;
    explicit Folder(const std::map<std::string, std::string>& files) {
        Write("templates/hat.json", R"({"root": {"name": "Hat"}})");
        for (const auto& [name, text] : files) Write(name, text);
    }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    std::string root() const { return dir.path().string(); }
};

std::string Record(const std::string& identifier, const std::string& extra = R"("cost": 100)") {
    return R"({"type": "SkinData", "identifier": ")" + identifier + R"(", "skinTemplate": {"asset": "templates/hat"})" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

using CatalogueTest = SkinsTest;

TEST_F(CatalogueTest, ReadsTheFolderInFileNameOrder) {
    Folder folder({{"SkinDatas/10_crown.json", Record("crown", R"("cost": 1000)")},
                   {"SkinDatas/02_cap.json", Record("cap", R"("cost": 150, "offset": [0, 0.2, 0])")},
                   {"SkinDatas/notes.json", R"({"type": "MeshPart", "shape": "box"})"}});
    AssetDatabase db(folder.root());
    std::vector<std::string> errors;
    std::vector<SkinRef> skins = SkinManager::LoadCatalogue(db, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(skins.size(), 2u) << "a record of another type is no skin";
    EXPECT_EQ(skins[0]->identifier, "cap");
    EXPECT_EQ(skins[1]->identifier, "crown");
    EXPECT_EQ(skins[0]->cost, 150);
    EXPECT_EQ(skins[0]->offset, Vec3(0, 0.2f, 0));
    EXPECT_EQ(skins[0]->scaling, Vec3(1, 1, 1)) << "unset fields keep their defaults";
    EXPECT_TRUE(skins[0]->skinTemplate);
    EXPECT_FALSE(skins[0]->illustrationSprite) << "a skin may have no picture";
}

// Any bad record, or two with one identifier, refuses the whole catalogue: the message names
// the file and the field, and the game runs without skins, saying so.
TEST_F(CatalogueTest, BadDataIsRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* expected;
        const char* alsoNamed = "";  // a second file the message names
    };
    const Case cases[] = {
        {"an empty identifier", {{"SkinDatas/01_a.json", Record("")}}, "SkinDatas/01_a.json: $.identifier: "},
        {"a negative cost", {{"SkinDatas/01_a.json", Record("cap", R"("cost": -5)")}}, "SkinDatas/01_a.json: $.cost: "},
        {"no template",
         {{"SkinDatas/01_a.json", R"({"type": "SkinData", "identifier": "cap", "cost": 5})"}},
         "SkinDatas/01_a.json: $: SkinData: missing required field \"skinTemplate\""},
        {"a template that is not there",
         {{"SkinDatas/01_a.json", R"({"type": "SkinData", "identifier": "cap", "skinTemplate": {"asset": "nope"}})"}},
         "SkinDatas/01_a.json: $.skinTemplate: "},
        {"a picture that is not there",
         {{"SkinDatas/01_a.json", Record("cap", R"("illustrationSprite": {"asset": "SkinPictures/no.png"})")}},
         "SkinDatas/01_a.json: $.illustrationSprite: "},
        {"an identifier that is a key of the game's own",
         {{"SkinDatas/01_a.json", Record("Coins")}},
         "SkinDatas/01_a.json: $.identifier: \"Coins\" is a settings key of the game's own"},
        {"one identifier twice",
         {{"SkinDatas/01_a.json", Record("cap")}, {"SkinDatas/02_b.json", Record("cap")}},
         "SkinDatas/02_b.json: $.identifier: \"cap\" is already the identifier of ",
         "SkinDatas/01_a.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> files = c.files;
        files["SkinDatas/00_good.json"] = Record("good");
        Folder folder(files);
        AssetDatabase db(folder.root());
        std::vector<std::string> errors;
        EXPECT_TRUE(SkinManager::LoadCatalogue(db, errors).empty()) << "the good skin goes with the bad one";
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.alsoNamed), std::string::npos) << errors[0];

        // In a game: no skins, and the log says which file and why.
        warnings.clear();
        World world;
        world.AddSystem(&db);
        World::Scope scope(world);
        SkinManager* manager = world.CreateObject("Skins")->AddComponent<SkinManager>();
        EXPECT_TRUE(manager->loadedSkins.empty());
        EXPECT_TRUE(manager->loadedSkinsDict.empty());
        EXPECT_EQ(manager->GetRandomSkin(), nullptr);
        EXPECT_TRUE(Warned(c.expected));
        EXPECT_TRUE(Warned("the game runs without skins"));
    }
}

// The game's own: at least ten hats, each with its own identifier (none a key of the game's),
// a template, a picture with a transparent background, and a price a few levels' coins buy.
TEST_F(CatalogueTest, TheGamesOwnHats) {
    AssetDatabase db(SKINS_ASSETS_DIR);
    std::vector<std::string> errors;
    std::vector<SkinRef> skins = SkinManager::LoadCatalogue(db, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    ASSERT_GE(skins.size(), 10u);
    std::set<std::string> identifiers;
    int previousCost = 0;
    for (const SkinRef& skin : skins) {
        SCOPED_TRACE(skin->identifier);
        EXPECT_TRUE(identifiers.insert(skin->identifier).second);
        EXPECT_FALSE(StoreKey::IsFixedKey(skin->identifier));
        EXPECT_TRUE(skin->skinTemplate);
        EXPECT_GE(skin->cost, 100);
        EXPECT_LE(skin->cost, 1500);
        EXPECT_GE(skin->cost, previousCost) << "the shop lists the hats cheapest first";
        previousCost = skin->cost;
        ASSERT_TRUE(skin->illustrationSprite) << "every hat has its picture";
        const Image& picture = *skin->illustrationSprite.sprite->image;
        ASSERT_GE(picture.width(), 64);
        for (auto [x, y] : {std::pair{0, 0}, {picture.width() - 1, 0}, {0, picture.height() - 1}})
            EXPECT_EQ(picture.GetPixel(x, y).a, 0) << "the corners are transparent";
        int solid = 0;
        for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y)
            for (int x = picture.width() / 4; x < picture.width() * 3 / 4; ++x) solid += picture.GetPixel(x, y).a == 1;
        EXPECT_GT(solid, picture.width() * picture.height() / 40) << "the hat fills the middle";
    }
}

// Lookups and draws over the game's catalogue, with what the store holds.
using CatalogueLookups = SkinWorld;

TEST_F(CatalogueLookups, AFreshInstallHasNothingBoughtAndNothingWorn) {
    ASSERT_GE(Catalogue().loadedSkins.size(), 10u);
    EXPECT_EQ(Catalogue().GetRegisteredSkin(), nullptr);
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    EXPECT_EQ(Catalogue().GetSkin(""), nullptr);
    EXPECT_EQ(Catalogue().GetSkin("no_such_skin"), nullptr);
    // Every skin can be drawn, bought or not: the whole catalogue is not bought.
    std::set<std::string> drawn, drawnNotBought;
    World::Scope scope(world);
    for (int i = 0; i < 500; ++i) {
        drawn.insert(Catalogue().GetRandomSkin()->identifier);
        drawnNotBought.insert(Catalogue().GetNonBoughtRandomSkin()->identifier);
    }
    EXPECT_EQ(drawn.size(), Catalogue().loadedSkins.size());
    EXPECT_EQ(drawnNotBought.size(), Catalogue().loadedSkins.size());
}

TEST_F(CatalogueLookups, TheAdvertDrawsOnlyWhatIsNotBought) {
    World::Scope scope(world);
    const std::vector<SkinRef>& all = Catalogue().loadedSkins;
    // A flag is bought only when it is 1.
    store->SetInt(all[0]->identifier, 2);
    for (size_t i = 1; i + 1 < all.size(); ++i) store->SetInt(all[i]->identifier, 1);
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(Catalogue().GetNonBoughtRandomSkin()->identifier);
    EXPECT_EQ(drawn, (std::set<std::string>{all.front()->identifier, all.back()->identifier}));

    store->SetInt(all.front()->identifier, 1);
    store->SetInt(all.back()->identifier, 1);
    EXPECT_EQ(Catalogue().GetNonBoughtRandomSkin(), nullptr) << "nothing left to give";
}

TEST_F(CatalogueLookups, TheRegisteredSkin) {
    store->SetString(StoreKey::kCurrentPlayerSkin, "skin_crown");
    EXPECT_EQ(Catalogue().GetRegisteredSkin(), Skin("skin_crown"));
    store->SetString(StoreKey::kCurrentPlayerSkin, "");
    EXPECT_EQ(Catalogue().GetRegisteredSkin(), nullptr);
    EXPECT_TRUE(warnings.empty());
    // A skin taken out of the game since: none, with a warning.
    store->SetString(StoreKey::kCurrentPlayerSkin, "skin_retired");
    EXPECT_EQ(Catalogue().GetRegisteredSkin(), nullptr);
    EXPECT_TRUE(Warned("\"skin_retired\" is no skin of the catalogue"));
}

}  // namespace
