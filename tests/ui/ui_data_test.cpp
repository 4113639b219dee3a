// A HUD built from data: the registered fields, a button bound to an operation by name, and a
// floating text spawned at a screen point.

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/assets/asset_database.h"
#include "platform/assets/instantiate.h"
#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace {

// The templates refer to this component by its registered name, TestStartCounter, and a button
// reaches GameStarted through the registered method name. The public count lets a test see how
// often the binding fired.
class StartCounter final : public Component {
public:
    int starts = 0;
    void GameStarted() { starts++; }
};

class UiData : public UiFixture {
protected:
    std::filesystem::path root;
    std::unique_ptr<AssetDatabase> db;

    // The type is registered before a template is loaded, since the JSON names it. The folder is
    // emptied first in case an earlier run left files under the same name, and the templates
    // subfolder is made here because an output stream does not create directories.
    void SetUp() override {
        TypeRegistry::Get()
            .Register<StartCounter>("TestStartCounter")
            .Method("GameStarted", &StartCounter::GameStarted, "Counts a start");
        // One folder per test and process: ctest runs the tests of this file side by side.
        root = std::filesystem::path(::testing::TempDir()) /
               ("ui_data_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "templates");
        db = std::make_unique<AssetDatabase>(root.string());
        // Half the width of the 1080-unit reference, so with width matching one canvas unit is
        // half a pixel in these tests.
        ui.SetScreenSize({540, 960});
    }
    void TearDown() override {
        // The database is released before the folder it was opened on is deleted.
        db.reset();
        std::filesystem::remove_all(root);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is loaded. The name is relative to root and has no extension, the same form Spawn
    // passes to LoadTemplate.
    void Write(const std::string& name, const std::string& json) { std::ofstream(root / (name + ".json")) << json; }
    // Loading and instantiating can both fail, and both report into errors. A failed load adds its
    // one message and returns null before the world is touched; after that InstantiateInto is
    // given the list itself.
    SceneObject* Spawn(const std::string& name, std::vector<std::string>& errors, SceneObject* parent = nullptr,
                       const SpawnPose* pose = nullptr) {
        std::string error;
        auto t = db->LoadTemplate(name, error);
        if (!t) {
            errors.push_back(error);
            return nullptr;
        }
        return InstantiateInto(world, *t, parent, pose, &errors);
    }
};

// The button refers to Managers, which stands later in the tree, so the binding has to work for a
// target declared after its user. Bar is stretched between the top corners, with a width that
// comes from the anchors alone.
const char* kHud = R"({"root": {
  "name": "Hud",
  "components": [{"type": "Canvas", "matchWidthOrHeight": 0}, {"type": "RectTransform"}],
  "children": [
    {"name": "Start", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [400, 200],
       "anchoredPosition": [0, 200]},
      {"type": "UiImage", "color": [0.2, 0.6, 1, 1]},
      {"type": "Button", "onClick": [{"target": {"ref": "Managers"}, "method": "GameStarted"}]}],
     "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "PLAY", "fontSize": 80, "horizontalAlignment": "Center"}]}]},
    {"name": "Bar", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 40]},
      {"type": "UiImage", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5, "raycastTarget": false}]},
    {"name": "Managers", "components": [{"type": "TestStartCounter"}]}
  ]}})";

TEST_F(UiData, AHudFromDataLaysOutDrawsAndTaps) {
    Write("templates/hud", kHud);
    std::vector<std::string> errors;
    SceneObject* hud = Spawn("templates/hud", errors);
    ASSERT_NE(hud, nullptr) << (errors.empty() ? "" : errors[0]);
    auto* counter = hud->transform.Find("Managers")->object().GetComponent<StartCounter>();
    auto* start = hud->transform.Find("Start")->object().GetComponent<RectTransform>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(hud->transform.Find("Start/Label")->object().GetComponent<Text>()->text(), "PLAY");

    // Bottom-centre anchor, 200 units up, at half scale: pixels x 170..370, y 50..150.
    Vec2 c[4];
    // The scale is 540 / 1080 = 0.5. The centre lies at x 540 * 0.5 = 270 and y 200 * 0.5 = 100,
    // and the 400 x 200 size becomes 200 x 100 pixels around it. Corner 0 is the bottom left and
    // corner 2 the top right.
    start->GetWorldCorners(c);
    ExpectNear(c[0], {170, 50});
    ExpectNear(c[2], {370, 150});
    // The bar across the top, half filled.
    Frame();
    // The bar is 40 units or 20 pixels high, at y 940..960, while the button ends at 150, so the
    // test for y above 900 picks out the bar. Half of its 540 pixels ends at 270.
    float barMaxX = 0;
    for (const UiVertex& v : ui.drawList().vertices)
        if (v.y > 900) barMaxX = std::max(barMaxX, v.x);
    EXPECT_NEAR(barMaxX, 270, 0.01f);

    // The first tap hits the middle of the button. The second lands in the empty space between
    // button and bar and must leave the count at one.
    Tap({270, 100});
    EXPECT_EQ(counter->starts, 1);
    Tap({270, 500});
    EXPECT_EQ(counter->starts, 1);
}

TEST_F(UiData, BadBindingsAndFieldsFailTheLoadWithTheirPath) {
    // message is the piece of text that the first error has to contain: the bad name from the
    // data, or the field for a malformed entry.
    struct Case {
        const char* what;
        std::string components;
        const char* message;
    };
    const Case cases[] = {
        {"unknown operation", R"([{"type": "Button", "onClick": [{"target": {"ref": "Managers"}, "method": "Nope"}]}])",
         "Nope"},
        {"missing target",
         R"([{"type": "Button", "onClick": [{"target": {"ref": "Nowhere"}, "method": "GameStarted"}]}])", "Nowhere"},
        {"wrong component",
         R"([{"type": "Button", "onClick": [{"target": {"ref": "Managers"}, "component": "Text", "method": "GameStarted"}]}])",
         "Text"},
        {"malformed entry", R"([{"type": "Button", "onClick": [{"method": "GameStarted"}]}])", "onClick"},
        {"unknown alignment", R"([{"type": "Text", "horizontalAlignment": "Middle"}])", "Middle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the component list of Thing changes between cases. Managers with its counter is
        // present in all of them, so a failure comes from the entry under test.
        Write("templates/bad", std::string(R"({"root": {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Thing", "components": )") +
                                   c.components + R"(},
            {"name": "Managers", "components": [{"type": "TestStartCounter"}]}]}})");
        // Each case rewrites the same template name; without this the load could return the
        // template of the case before.
        db->ClearCache();
        // An equal count afterwards shows that a failed spawn leaves no half-built objects in the
        // world.
        size_t before = world.objectCount();
        std::vector<std::string> errors;
        EXPECT_EQ(Spawn("templates/bad", errors), nullptr);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("bad"), std::string::npos) << errors[0];
        EXPECT_EQ(world.objectCount(), before);
    }
}

TEST_F(UiData, AFloatingTextSpawnedAtAScreenPointStaysThere) {
    Write("templates/hud", kHud);
    Write("templates/magic_text", R"({"root": {"name": "MagicText", "components": [
        {"type": "RectTransform", "sizeDelta": [600, 120], "anchoredPosition": [10, 10]},
        {"type": "Text", "text": "AREA CLEAR"}]}})");
    std::vector<std::string> errors;
    SceneObject* hud = Spawn("templates/hud", errors);
    ASSERT_NE(hud, nullptr);
    // The pose is in screen pixels: 540 * 0.5 = 270 and 960 * 0.7 = 672. The template asks for an
    // anchored position of [10, 10], so finding the text at this point shows that the pose takes
    // precedence.
    SpawnPose pose{{270, 672, 0}, Quat::Identity()};  // (0.5 W, 0.7 H)
    SceneObject* text = Spawn("templates/magic_text", errors, hud, &pose);
    ASSERT_NE(text, nullptr) << (errors.empty() ? "" : errors[0]);
    // A whole frame runs before the check, so the position must also survive an update.
    Frame();
    ExpectNear({text->transform.position().x, text->transform.position().y}, {270, 672});
    // Its rect is centred there, at the canvas scale.
    Vec2 c[4];
    text->GetComponent<RectTransform>()->GetWorldCorners(c);
    // At scale 0.5 the 600 x 120 rect measures 300 x 60 pixels, so the bottom-left corner is 150
    // left of the point and 30 below it.
    ExpectNear(c[0], {270 - 150, 672 - 30});
}

}  // namespace
