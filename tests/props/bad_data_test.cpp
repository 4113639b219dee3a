// Data that would leave a level unwinnable or a screen dead is refused when it loads, with the
// file and the field named, and nothing of it stays in the world.

#include "props_fixture.h"

#include <filesystem>
#include <fstream>

#include "platform/assets/asset_database.h"
#include "platform/assets/instantiate.h"
#include "support/test_dir.h"

namespace {
using nlohmann::json;

// Puts a RectTransform first in the component list and the given components after it in order. The
// "children" key is written only when there are children, so a screen without them carries no
// empty list.
json Ui(json comps, json children = json::array()) {
    json o = {{"name", "Screen"}, {"components", json::array({{{"type", "RectTransform"}}})}};
    for (auto& c : comps) o["components"].push_back(c);
    if (!children.empty()) o["children"] = children;
    return o;
}
json Child(const char* name, json comps = json::array()) {
    json o = {{"name", name}, {"components", json::array({{{"type", "RectTransform"}}})}};
    for (auto& c : comps) o["components"].push_back(c);
    return o;
}
json RefTo(const char* path) { return {{"ref", path}}; }

// The child names are the ones that GoodLevelComplete refers to, so each reference has an object
// to land on. "Add" and "Claimed" carry a Text because the two text fields point at them; the
// other three are referred to as bare objects.
json LevelCompleteScreen(json component) {
    return Ui({component}, {Child("Panel"), Child("Reward"), Child("Offer"), Child("Add", {{{"type", "Text"}}}),
                            Child("Claimed", {{{"type", "Text"}}})});
}
// The sound baseline. The screen cases take a copy and spoil one field of it, and the last check
// of the test loads it as it stands, which shows that the refusals come from the spoiled field and
// not from the screen around it.
json GoodLevelComplete() {
    return {{"type", "LevelCompleteUI"},      {"panel", RefTo("Panel")},
            {"rewardPanel", RefTo("Reward")}, {"watchAdToMultiplyButton", RefTo("Offer")},
            {"additionText", RefTo("Add")},   {"rewardPanelText", RefTo("Claimed")}};
}
// `coin` is the raw value of coinToSpawn, so a case can pass null as well as a reference to an
// asset. CoinPoint stands beside the lid, not under it, and the lid's chestPosition refers to it
// by name.
json Chest(json coin) {
    return {{"name", "Chest"},
            {"children",
             {{{"name", "CoinPoint"}},
              {{"name", "Lid"},
               {"layer", 20},
               {"components",
                {{{"type", "BoxCollider"}},
                 {{"type", "Rigidbody"}},
                 {{"type", "ChestLid"}, {"coinToSpawn", coin}, {"chestPosition", RefTo("CoinPoint")}}}}}}}};
}
}  // namespace

class BadDataTest : public PropsTest {
protected:
    // Builds a template in memory under the path name + ".json", the path the tests then look for
    // in the messages, and returns the errors of loading it. An empty result means the data was
    // accepted.
    std::vector<std::string> Spawn(const std::string& name, json root) {
        auto t = std::make_shared<Template>(assets, name, name + ".json",
                                            std::make_shared<json>(json{{"root", std::move(root)}}));
        std::vector<std::string> errors;
        // Taken before the copy is made, so that objects left over from a half-built copy would
        // show up as a difference.
        const size_t before = world.objectCount();
        SceneObject* copy = InstantiateInto(world, *t, nullptr, nullptr, &errors);
        // The else belongs to the test on copy: gtest's macros are written to stand as a single
        // statement in an unbraced if. An accepted copy is destroyed at once, so it cannot change
        // the object count of a later call.
        if (!copy) EXPECT_EQ(world.objectCount(), before) << name << ": a refused copy leaves nothing";
        else world.DestroyImmediate(copy);
        return errors;
    }
};

TEST_F(BadDataTest, UnwinnableLevelsAndDeadScreensAreRefusedNamingTheFileAndTheField) {
    // The two spoiled screens cover two ways a reference can be absent: here the key is missing
    // altogether, below it is there but null.
    json noButton = GoodLevelComplete();
    noButton.erase("watchAdToMultiplyButton");
    json noNext = GoodLevelComplete();
    noNext["panel"] = nullptr;
    // Both finish line cases get this collider, which leaves their letters as the fault under
    // test.
    const json trigger = {{"type", "BoxCollider"}, {"isTrigger", true}};
    const struct {
        const char* what;
        json root;
        const char* expected;  // in the message, besides the file
    } cases[] = {
        {"a death zone without a collider",
         {{"name", "DeathZone"}, {"components", {{{"type", "DeathZone"}}}}},
         "trigger collider"},
        {"a death zone on a solid collider",
         {{"name", "DeathZone"}, {"components", {{{"type", "BoxCollider"}}, {{"type", "DeathZone"}}}}},
         "trigger collider"},
        {"a finish line without letters",
         {{"name", "FinishLine"}, {"components", {trigger, {{"type", "FinishZone"}}}}},
         "\"letters\""},
        {"a finish line whose letters are not Letters",
         {{"name", "Ending"},
          {"children",
           {{{"name", "FinishLine"}, {"components", {trigger, {{"type", "FinishZone"}, {"letters", RefTo("Word")}}}}},
            {{"name", "Word"}}}}},
         "letters"},
        {"letters without a gradient",
         {{"name", "Letters"}, {"components", {{{"type", "Letters"}, {"curve", {{0, 0}, {0.3, 1}}}}}}},
         "gradients"},
        {"a level complete screen without its offer button", LevelCompleteScreen(noButton),
         "\"watchAdToMultiplyButton\""},
        {"a level complete screen without its panel", LevelCompleteScreen(noNext), "\"panel\""},
        {"a chest without its coin", Chest(nullptr), "coinToSpawn"},
        {"a chest whose coin has no body and no collider", Chest({{"asset", "templates/arrow"}}),
         "coinToSpawn: the coin templates/arrow needs a Rigidbody and a collider"},
        {"a prop on the Grabable layer without a Grabable",
         {{"name", "Crate"}, {"layer", 20}, {"components", {{{"type", "BoxCollider"}}, {{"type", "Rigidbody"}}}}},
         "layer: a collider on the layer \"Grabable\" needs a Grabable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors = Spawn("templates/bad", c.root);
        // Has to be an ASSERT, as front() on an empty vector is undefined. Only the first error is
        // looked at, so the expected fault must be the first one reported.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("templates/bad.json"), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
    }
    // The counterpart to the cases above: the same screen with nothing spoiled loads without an
    // error.
    EXPECT_TRUE(Spawn("templates/good", LevelCompleteScreen(GoodLevelComplete())).empty());
}

TEST_F(BadDataTest, ABonusRecordOfAnUnknownKindIsRefusedNamingTheFileAndTheField) {
    TestDir data;
    std::filesystem::create_directories(data / "LevelBonuses");
    const struct {
        const char* bonusType;
        bool ok;
    } cases[] = {{"Giant", true}, {"Flying", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bonusType);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the database below reads the folder. The second case overwrites the file of the
        // first, and each case opens its own AssetDatabase.
        std::ofstream(data / "LevelBonuses" / "one.json")
            << json{{"type", "BonusData"}, {"bonusType", c.bonusType}, {"text", "ONE"}, {"illustrationSprite", "star"}};
        AssetDatabase db(data.path().string());
        std::string error;
        auto record = db.LoadRecord("LevelBonuses/one", *TypeRegistry::Get().Find("BonusData"), error);
        EXPECT_EQ(record != nullptr, c.ok) << error;
        // The good record has no message to look at; what follows checks that the refusal names
        // the file, the field and the value.
        if (c.ok) continue;
        EXPECT_NE(error.find("one.json"), std::string::npos) << error;
        EXPECT_NE(error.find("bonusType"), std::string::npos) << error;
        EXPECT_NE(error.find("unknown value \"Flying\""), std::string::npos) << error;
    }
}
