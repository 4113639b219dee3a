// The project's layer table: the file in assets/ loads and gives the game's layers; faults
// in such a file are reported with the JSON path.

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"

namespace {

TEST(PhysicsSettings, ProjectFileLoadsWithTheGameLayers) {
    PhysicsSettings s;
    std::string error;
    ASSERT_TRUE(PhysicsSettings::Load(std::string(BOARDBRAWL_ASSETS_DIR) + "/physics.json", s, error)) << error;
    World w;
    PhysicsWorld p(w);
    s.Apply(w, &p);
    EXPECT_EQ(w.NameToLayer("Grabable"), 20);
    int controller = w.NameToLayer("Controller"), level = w.NameToLayer("Level");
    ASSERT_GE(controller, 0);
    ASSERT_GE(level, 0);
    EXPECT_EQ(w.layerNames()[21], "Transit");
    // Bodies in transit pass through their carrier (its bones, its grabbable object, the
    // player's root) and still land on the ground.
    EXPECT_FALSE(p.LayersCollide(21, 0));
    EXPECT_FALSE(p.LayersCollide(21, 20));
    EXPECT_FALSE(p.LayersCollide(21, controller));
    EXPECT_TRUE(p.LayersCollide(21, w.NameToLayer("Ground")));
    EXPECT_TRUE(p.LayersCollide(controller, w.NameToLayer("Ground")));
    EXPECT_TRUE(p.LayersCollide(controller, level));
    EXPECT_TRUE(p.LayersCollide(10, 20));
}

TEST(PhysicsSettings, FaultsNameTheJsonPath) {
    struct Case {
        const char* json;
        const char* path;
    } cases[] = {
        {R"({"layers": {"20": "Grab", "1": "Controller", "2": "Level"}})", "$.layers.20"},
        {R"({"layers": {"20": "Grabable", "1": "Controller"}})", "$.layers"},
        {R"({"layers": {"20": "Grabable", "1": "Controller", "2": "Level", "40": "X"}})", "$.layers.40"},
        {R"({"layers": {"20": "Grabable", "1": "Controller", "2": "Level", "3": "Level"}})", "$.layers.3"},
        {R"({"layers": {"20": "Grabable", "1": "Controller", "2": "Level"}, "ignore": [["Grabable", "Nope"]]})",
         "$.ignore[0][1]"},
        {R"({"layers": {"20": "Grabable", "1": "Controller", "2": "Level"}, "ignore": [["Grabable"]]})", "$.ignore[0]"},
        {R"({"layers": {"20": "Grabable", "1": "Controller", "2": "Level"}, "gravity": 1})", "$.gravity"},
    };
    for (const Case& k : cases) {
        PhysicsSettings s;
        s.layerNames[5] = "untouched";
        std::string error;
        EXPECT_FALSE(PhysicsSettings::Parse(nlohmann::json::parse(k.json), "physics.json", s, error)) << k.json;
        EXPECT_NE(error.find(std::string("physics.json: ") + k.path + ":"), std::string::npos) << error;
        EXPECT_EQ(s.layerNames[5], "untouched");
    }
}

}  // namespace
