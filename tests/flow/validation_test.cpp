// Designer data that would break the flow is refused when it is loaded, with the file and the
// field named, and nothing of it stays in the world.

#include "flow_fixture.h"

#include "platform/assets/instantiate.h"
#include "platform/assets/template.h"

namespace {
using nlohmann::json;

json Asset(const std::string& name) { return {{"asset", name}}; }

// A level manager with every list it needs.
json GoodLevelManager() {
    return {{"type", "LevelManager"},
            {"wallsColors", {{1, 0, 0}}},
            {"fogColors", {{0, 0, 1}}},
            {"startingBoards", {Asset("templates/boards/start_a")}},
            {"boards", {Asset("templates/boards/board_a")}},
            {"corridors",
             {Asset("templates/corridors/c11"), Asset("templates/corridors/c22"), Asset("templates/corridors/c12"),
              Asset("templates/corridors/c21")}}};
}
}  // namespace

class ValidationTest : public FlowTest {
protected:
    /// Spawns a template written on the spot; returns the errors (empty when it spawned).
    std::vector<std::string> Spawn(const std::string& name, json root) {
        auto t = std::make_shared<Template>(assets, name, "<test " + name + ">",
                                            std::make_shared<json>(json{{"root", std::move(root)}}));
        std::vector<std::string> errors;
        const size_t before = world.objectCount();
        SceneObject* copy = InstantiateInto(world, *t, nullptr, nullptr, &errors);
        EXPECT_EQ(copy == nullptr, !errors.empty()) << name;
        if (!copy) EXPECT_EQ(world.objectCount(), before) << name << ": a refused copy leaves nothing";
        else world.DestroyImmediate(copy);
        return errors;
    }
};

TEST_F(ValidationTest, DataThatWouldBreakTheFlowIsRefusedNamingTheField) {
    auto without = [](json c, const char* field, json value = nullptr) {
        if (value.is_null()) c.erase(field);
        else c[field] = value;
        return c;
    };
    json three = GoodLevelManager()["corridors"];
    three.erase(three.size() - 1);
    const struct {
        const char* what;
        json component;
        const char* field;
    } cases[] = {
        {"no wall colours", without(GoodLevelManager(), "wallsColors"), "wallsColors"},
        {"an empty fog list", without(GoodLevelManager(), "fogColors", json::array()), "fogColors"},
        {"no starting board", without(GoodLevelManager(), "startingBoards", json::array()), "startingBoards"},
        {"no board template", without(GoodLevelManager(), "boards"), "boards"},
        {"three corridors", without(GoodLevelManager(), "corridors", three), "corridors"},
        {"no support phrase", {{"type", "GameManager"}, {"supportPhrases", json::array()}}, "supportPhrases"},
        {"support phrases left out", {{"type", "GameManager"}}, "supportPhrases"},
        {"a board without its corridor", {{"type", "Board"}, {"leftCorridor", 1}, {"rightCorridor", 2}}, "corridor"},
    };
    for (auto& c : cases) {
        auto errors = Spawn("bad", {{"name", "Thing"}, {"components", {{{"type", "DontDestroy"}}, c.component}}});
        ASSERT_EQ(errors.size(), 1u) << c.what;
        const std::string& e = errors[0];
        EXPECT_NE(e.find("<test bad>"), std::string::npos) << c.what << ": " << e;
        EXPECT_NE(e.find("$.root.components[1]"), std::string::npos) << c.what << ": " << e;
        EXPECT_NE(e.find(c.field), std::string::npos) << c.what << ": " << e;
    }
}

TEST_F(ValidationTest, CompleteDataLoads) {
    EXPECT_TRUE(Spawn("levels", {{"name", "Levels"}, {"components", {GoodLevelManager()}}}).empty());
    EXPECT_TRUE(
        Spawn("game", {{"name", "Game"}, {"components", {{{"type", "GameManager"}, {"supportPhrases", {"GO !"}}}}}})
            .empty());
    EXPECT_TRUE(Spawn("board", {{"name", "Board"},
                                {"components", {{{"type", "Board"}, {"corridor", {{"ref", "Corridor"}}}}}},
                                {"children", {{{"name", "Corridor"}}}}})
                    .empty());
}

TEST_F(ValidationTest, AnOverrideCanCompleteANestedTemplate) {
    // On its own the nested file has no phrase and is refused, naming its own file.
    auto alone = Spawn("alone", {{"template", "templates/validation/bare_game_manager"}});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_NE(alone[0].find("bare_game_manager"), std::string::npos) << alone[0];
    EXPECT_NE(alone[0].find("supportPhrases"), std::string::npos) << alone[0];
    // The instance's override fills the list before the data is judged.
    auto filled =
        Spawn("filled", {{"template", "templates/validation/bare_game_manager"},
                         {"overrides", {{".", {{"components", {{"GameManager", {{"supportPhrases", {"GO !"}}}}}}}}}}});
    EXPECT_TRUE(filled.empty()) << filled[0];
}

TEST_F(FlowTest, TheFixtureScenesAreValid) {
    // Every scene of the fixture build loads (a refused one would leave the previous scene).
    for (int index = 1; index < scenes->sceneCountInBuildSettings(); ++index) {
        std::vector<std::string> errors;
        EXPECT_TRUE(scenes->LoadScene(index, &errors)) << index << ": " << (errors.empty() ? "" : errors[0]);
    }
}
