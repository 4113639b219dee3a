// The asset checker over whole folders: the game's assets are clean, a broken folder reports
// every bad file, and subsystems claim their own files.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/assets/asset_check.h"
#include "test_types.h"

namespace {

// Runs CheckAssets over the fixture folders that TestData names and over small folders that
// TempAssets writes, then compares the returned verdict and the error lines it collected. The
// suite registers the test types once, before the first case, since templates name their
// components by type. Checkers and required assets are registered by free functions outside the
// fixture, so a case that adds one puts an empty one in its place afterwards.
struct AssetCheckTest : ::testing::Test {
    static void SetUpTestSuite() { RegisterTestTypes(); }
};

// Puts each error on its own indented line after a leading newline, so a failed expectation prints
// the whole list; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& errors) {
    std::string all;
    for (auto& e : errors) all += "\n  " + e;
    return all;
}

// The game's own folder needs every subsystem's types: the program's check covers it.
TEST_F(AssetCheckTest, TheFixtureProjectIsClean) {
    for (const std::string& dir : {TestData("project")}) {
        SCOPED_TRACE(dir);
        std::vector<std::string> errors;
        EXPECT_TRUE(CheckAssets(dir, errors));
        EXPECT_TRUE(errors.empty()) << Joined(errors);
    }
}

TEST_F(AssetCheckTest, ABrokenFolderReportsEveryBadFile) {
    std::vector<std::string> claimed;
    // The lambda holds claimed by reference, so this registration must not outlast the test. It
    // records the path and adds an error, which lets the claim and the report be checked
    // separately.
    RegisterAssetCheck("physics.json", [&](const std::string& path, std::vector<std::string>& errors) {
        claimed.push_back(path);
        errors.push_back(path + ": $.layers: expected a list");
    });
    std::vector<std::string> errors;
    EXPECT_FALSE(CheckAssets(TestData("broken"), errors));
    // Replaced before the expectations, while the captured vector is still alive.
    RegisterAssetCheck("physics.json", nullptr);

    // Each entry is matched as a substring, so the folder in front and the rest of the message are
    // left open, and the order does not matter.
    const char* expected[] = {
        "build.json: $.scenes[1]: no scene file",
        "scenes/bad_scene.json: $.objects[1].components[0].count: expected a whole number",
        "scenes/bad_scene.json: $.settings.weather: no subsystem reads",
        "SkinDatas/bad_record.json: $.prize: unknown field",
        "mystery.json: $: not a template",
        "physics.json: $.layers: expected a list",
        "templates/unknown_field.json: $.root.children[0].components[0].colour",
        "templates/wrong_type.json: $.root.components[0].count",
        "templates/dangling_ref.json: $.root.children[0].components[0].target",
        "templates/unknown_component.json: $.root.components[1].type",
        "templates/missing_asset.json: $.root.components[0].spawn",
        "templates/cycle_b.json: $.root.children[0]: template cycle",
        "templates/not_json.json: line 1",
        "templates/bad_layer.json: $.root.layer",
    };
    for (const char* e : expected) {
        bool found = std::any_of(errors.begin(), errors.end(),
                                 [&](const std::string& line) { return line.find(e) != std::string::npos; });
        EXPECT_TRUE(found) << "missing: " << e << "\nerrors:" << Joined(errors);
    }
    // Comparing the whole vector shows that the checker ran once, for this one file, with the
    // folder in its path.
    EXPECT_EQ(claimed, std::vector<std::string>{TestData("broken") + "/physics.json"});
    EXPECT_TRUE(std::none_of(errors.begin(), errors.end(), [](const std::string& l) {
        return l.find("notes.txt") != std::string::npos || l.find("leaf_ok") != std::string::npos;
    })) << Joined(errors);
}

TEST_F(AssetCheckTest, AMissingBuildListOrFolderIsAnError) {
    TempAssets dir(std::map<std::string, std::string>{{"scenes/only.json", R"({"objects": []})"}});
    std::vector<std::string> errors;
    EXPECT_FALSE(CheckAssets(dir.root(), errors));
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_NE(errors[0].find("build.json: the build list is missing"), std::string::npos);
    errors.clear();
    EXPECT_FALSE(CheckAssets(dir.root() + "/nothing_here", errors));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(AssetCheckTest, ABrokenFileIsReportedOnceWithItsPlaceAndItsUsersAreLeftUnchecked) {
    TempAssets dir(std::map<std::string, std::string>{
        {"build.json", R"({"scenes": ["scenes/uses"]})"},
        {"scenes/uses.json", R"({"objects": [{"template": "templates/middle"}]})"},
        {"templates/middle.json", R"({"root": {"name": "Middle", "children": [{"template": "templates/cut"}]}})"},
        {"templates/cut.json", "{\"root\": {\"name\":\n  \"Cut"},
        {"templates/apart.json", R"({"root": {"name": "Apart", "components": [{"type": "Nothing"}]}})"},
    });
    std::vector<std::string> errors, unchecked;
    EXPECT_FALSE(CheckAssets(dir.root(), errors, &unchecked));
    ASSERT_EQ(errors.size(), 2u) << Joined(errors);
    // The fixed indexes rely on the order of the errors: apart comes before cut.
    EXPECT_NE(errors[0].find("templates/apart.json: $.root.components[0].type"), std::string::npos) << errors[0];
    // The second line of cut.json is two spaces, a quote and three letters, six columns in all, so
    // the text ends at column 7 with its string still open.
    EXPECT_NE(errors[1].find("templates/cut.json: line 2, column 7"), std::string::npos) << errors[1];
    // Both kinds of user are listed: middle names the cut template itself, while uses reaches it
    // only through middle.
    EXPECT_EQ(unchecked,
              (std::vector<std::string>{dir.root() + "/scenes/uses.json", dir.root() + "/templates/middle.json"}));
}

TEST_F(AssetCheckTest, ARequiredAssetMustBeThere) {
    TempAssets dir(std::map<std::string, std::string>{{"build.json", R"({"scenes": []})"}});
    RegisterRequiredAsset("templates/Needed", "the game ends every level with it");
    std::vector<std::string> errors;
    EXPECT_FALSE(CheckAssets(dir.root(), errors));
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_EQ(errors[0], dir.root() + "/templates/Needed.json: missing: the game ends every level with it");
    // Written into the same folder, so this file is the only difference between the refused check
    // and the one that passes.
    dir.Write("templates/Needed.json", R"({"root": {"name": "Needed"}})");
    errors.clear();
    EXPECT_TRUE(CheckAssets(dir.root(), errors)) << Joined(errors);
    RegisterRequiredAsset("templates/Needed", "");
}

}  // namespace
