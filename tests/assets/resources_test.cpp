// Records by folder and by name: file-name order, other record types skipped, shared
// read-only records, asset references inside records, and whole-call failure on a bad file.

#include <gtest/gtest.h>

#include "platform/assets/asset_database.h"
#include "platform/assets/resources.h"
#include "platform/core/image.h"
#include "test_types.h"

namespace {

// Resources:: reads the asset database of the current world.
struct ResourcesTest : ::testing::Test {
    // Registration has to come first, because the type named in each record's JSON must be known
    // before that record is read.
    static void SetUpTestSuite() { RegisterTestTypes(); }
    World world;
};

// Folder and by-name reads go through the same database here, so pointer comparisons can show that
// both return one shared record.
TEST_F(ResourcesTest, LoadAllReadsAFolderInFileNameOrder) {
    AssetDatabase db(TestData("project"));
    world.AddSystem(&db);
    std::vector<std::string> errors;
    auto skins = Resources::LoadAll<TestSkin>("SkinDatas", &errors);
    EXPECT_TRUE(errors.empty());
    // An assertion rather than an expectation, since the lines below index into the list.
    ASSERT_EQ(skins.size(), 3u);
    // Digits sort before letters, which puts 10_wizard ahead of a_crown.
    EXPECT_EQ(skins[0]->identifier, "wizard");  // 10_wizard, a_crown, b_cap; c_note is a TestBonus
    EXPECT_EQ(skins[1]->identifier, "crown");
    EXPECT_EQ(skins[2]->identifier, "cap");
    EXPECT_EQ(skins[0]->price, 0);  // unset fields keep the type's defaults
    EXPECT_EQ(skins[2]->price, 200);
    EXPECT_FALSE(skins[2]->hat);
    ASSERT_TRUE(skins[1]->hat);
    // The two pointers match only if the hat field and the lookup by short name reach the same
    // loaded template.
    EXPECT_EQ(skins[1]->hat.get(), Resources::LoadTemplate("leaf").get());

    // Shared: a second read hands out the same records; by name too.
    auto again = Resources::LoadAll<TestSkin>("SkinDatas");
    EXPECT_EQ(again[1].get(), skins[1].get());
    EXPECT_EQ(Resources::Load<TestSkin>("SkinDatas/a_crown").get(), skins[1].get());
    auto bonuses = Resources::LoadAll<TestBonus>("SkinDatas");
    ASSERT_EQ(bonuses.size(), 1u);
    EXPECT_EQ(bonuses[0]->text, "not a skin");

    // A missing folder yields an empty list, the same result a failed load gives.
    EXPECT_TRUE(Resources::LoadAll<TestSkin>("NoSuchFolder").empty());
}

TEST_F(ResourcesTest, BadRecordsFailTheWholeLoad) {
    AssetDatabase db(TestData("broken"));
    world.AddSystem(&db);
    std::vector<std::string> errors;
    // One bad file is enough to empty the whole result, so a caller can't mistake a partial list
    // for a full one.
    EXPECT_TRUE(Resources::LoadAll<TestSkin>("SkinDatas", &errors).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SkinDatas/bad_record.json: $.prize: unknown field of TestSkin"), std::string::npos)
        << errors[0];

    errors.clear();
    // Asking by name for the wrong type is an error, whereas LoadAll passes over records of other
    // types. The same file also has an unknown field, but the type mismatch is what gets reported
    // here.
    EXPECT_EQ(Resources::Load<TestBonus>("SkinDatas/bad_record", &errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a TestSkin record, not TestBonus"), std::string::npos) << errors[0];
    errors.clear();
    EXPECT_EQ(Resources::Load<TestSkin>("SkinDatas/none", &errors), nullptr);
    EXPECT_FALSE(Resources::LoadTemplate("Ending", &errors));
    // Both failed calls write to the same list, which is not cleared in between, so 2 is the total
    // for the missing record and the missing template.
    EXPECT_EQ(errors.size(), 2u);
}

// Resources calls take no world argument. World::Scope decides which world, and so which database,
// answers them.
TEST_F(ResourcesTest, EachWorldReadsItsOwnAssetFolder) {
    AssetDatabase game(TestData("project"));
    world.AddSystem(&game);
    World modded;
    AssetDatabase mod(TestData("broken"));
    modded.AddSystem(&mod);
    {
        World::Scope scope(modded);
        EXPECT_FALSE(Resources::LoadTemplate("leaf")) << "the broken folder has no leaf";
    }
    // With two worlds alive, the scope says which one the next lookup uses.
    World::Scope scope(world);
    EXPECT_TRUE(Resources::LoadTemplate("leaf"));
    {
        // This world has no database added. Its inner scope hides the outer one, so the lookup
        // fails with a message even though the outer world could have found the leaf.
        World bare;
        World::Scope inBare(bare);
        std::vector<std::string> errors;
        EXPECT_FALSE(Resources::LoadTemplate("leaf", &errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("no asset database"), std::string::npos) << errors[0];
    }
}

// A record names a PNG picture under the asset folder with its extension; it is read once and
// shared. A record's own check (an empty identifier) and a bad picture refuse the file, naming
// the file and the field.
TEST_F(ResourcesTest, RecordsNamePicturesAndCheckThemselves) {
    // The faulty records sit in their own folder, because a single one inside SkinDatas would make
    // the LoadAll below return nothing.
    TempAssets dir(
        {{"SkinDatas/good.json", R"({"type": "TestSkin", "identifier": "cap",
                                                "picture": {"asset": "Pictures/cap.png"}})"},
         {"SkinDatas/twin.json", R"({"type": "TestSkin", "identifier": "twin",
                                                "picture": {"asset": "Pictures/cap.png"}})"},
         {"Bad/empty.json", R"({"type": "TestSkin", "identifier": ""})"},
         {"Bad/missing.json", R"({"type": "TestSkin", "identifier": "x", "picture": {"asset": "Pictures/no.png"}})"},
         {"Bad/json.json", R"({"type": "TestSkin", "identifier": "x", "picture": {"asset": "Bad/empty.json"}})"},
         {"Bad/outside.json", R"({"type": "TestSkin", "identifier": "x", "picture": {"asset": "../cap.png"}})"},
         {"Bad/notpng.json", R"({"type": "TestSkin", "identifier": "x", "picture": {"asset": "Pictures/text.png"}})"},
         {"Pictures/text.png", "not a picture"}});
    // Unequal width and height would reveal swapped dimensions in the sprite size check below.
    Image picture(4, 2, Rgba{1, 0, 0, 1});
    // TempAssets writes text, so the real PNG is saved separately. The Pictures folder already
    // exists by now because text.png was written into it.
    ASSERT_TRUE(picture.SavePng(dir.root() + "/Pictures/cap.png"));
    AssetDatabase db(dir.root());
    world.AddSystem(&db);

    std::vector<std::string> errors;
    auto skins = Resources::LoadAll<TestSkin>("SkinDatas", &errors);
    ASSERT_EQ(skins.size(), 2u) << (errors.empty() ? "" : errors[0]);
    const Sprite* sprite = skins[0]->picture.sprite.get();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(skins[0]->picture.name, "Pictures/cap.png");
    EXPECT_EQ(sprite->size, Vec2(4, 2));
    // The last pixel of a 4 by 2 image is at (3, 1), counting from zero.
    EXPECT_EQ(sprite->image->GetPixel(3, 1), (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(skins[1]->picture.sprite.get(), sprite) << "a picture is read once and shared";

    struct Bad {
        const char* name;
        const char* expected;
    };
    // The cases cover a record's own check, an absent picture, a file that exists but is no
    // picture, a name that leaves the asset folder, and a .png file with text inside. The last one
    // checks only the file and field, leaving the wording of the reason open.
    const Bad cases[] = {
        {"Bad/empty", "Bad/empty.json: $.identifier: must not be empty"},
        {"Bad/missing", "Bad/missing.json: $.picture: no picture \"Pictures/no.png\""},
        {"Bad/json", "Bad/json.json: $.picture: \"Bad/empty.json\" is not a picture"},
        {"Bad/outside", "Bad/outside.json: $.picture: \"../cap.png\" is not an asset name"},
        {"Bad/notpng", "Bad/notpng.json: $.picture: "},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing per case lets the count of 1 below prove that each load reports exactly one
        // error.
        errors.clear();
        EXPECT_EQ(Resources::Load<TestSkin>(c.name, &errors), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

}  // namespace
