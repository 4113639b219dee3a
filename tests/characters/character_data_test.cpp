// Character data that cannot work is refused when it is loaded, naming the file and the field:
// a pose shorter than the body-part array it poses, a ragdoll collider without a rigid body, a
// character without its movement root, an enemy that stands on no board. The game's own
// character templates load.

#include <memory>
#include <string>
#include <vector>

#include "fight_fixture.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/template.h"

namespace {

using nlohmann::json;

// Each test gets level 1 already started by Begin(), and templates are spawned into that running
// world. A fatal failure in SetUp() makes gtest skip the test body, so Spawn() never runs without
// a started level.
class CharacterDataTest : public FightTest {
protected:
    void SetUp() override { Begin(); }

    /// Spawns a template written on the spot; the errors (none when it spawned).
    std::vector<std::string> Spawn(const std::string& name, json root) {
        World::Scope scope(play->world());
        // The third argument, "<test bad>" for the name "bad", stands where a file path would; the
        // refusal test looks for it in the error. The tree is wrapped under "root".
        auto t = std::make_shared<Template>(play->game().assets(), name, "<test " + name + ">",
                                            std::make_shared<json>(json{{"root", std::move(root)}}));
        std::vector<std::string> errors;
        // Counted before instantiating, so that objects left behind by a refused, half-built copy
        // show up as a higher count.
        const size_t before = play->world().objectCount();
        SceneObject* copy = InstantiateInto(play->world(), *t, nullptr, nullptr, &errors);
        // A copy that did spawn goes at once, so it can't change the object count or the
        // surroundings of the next spawn.
        if (copy) play->world().DestroyImmediate(copy);
        else EXPECT_EQ(play->world().objectCount(), before) << name << ": a refused copy leaves nothing";
        return errors;
    }
};

// Within this namespace the function hides the fixture's class of the same name; code here that
// needs the class must write ::Enemy.
json Enemy(json overrides = json::object()) {
    json e = {{"template", "templates/enemy"}};
    // The fields land under overrides, Body, components, Enemy: {"grabPose": ...} changes just
    // that field of the component on "Body". With no fields the key is left out.
    if (!overrides.empty()) e["overrides"] = {{"Body", {{"components", {{"Enemy", std::move(overrides)}}}}}};
    return e;
}

// Both pose cases borrow the same asset of 5 positions, too short for 11 bones and for 6 alike.
TEST_F(CharacterDataTest, DataACharacterCannotWorkWithIsRefusedNamingTheFileAndTheField) {
    const struct {
        const char* what;
        json root;
        std::vector<const char*> named;  // what the error names besides the file
    } cases[] = {
        {"a stand-up pose of 5 entries for the 11 bones of the whole body",
         {{"name", "Board"},
          {"components", {{{"type", "Board"}, {"corridor", {{"ref", "Enemy"}}}}}},
          {"children", {Enemy({{"standUpPose", {{"asset", "Poses/player_lower_stand_up"}}}})}}},
         {"standUpPose", "wholeBodyParts", "5 positions"}},
        {"a grab pose of 5 entries for the 6 bones of the upper body",
         {{"name", "Board"},
          {"components", {{{"type", "Board"}, {"corridor", {{"ref", "Enemy"}}}}}},
          {"children", {Enemy({{"grabPose", {{"asset", "Poses/player_lower_stand_up"}}}})}}},
         {"grabPose", "upperBodyParts"}},
        {"a ragdoll collider with no rigid body on it or above it",
         {{"name", "Doll"},
          {"components", {{{"type", "Ragdoll"}, {"ragdollColliders", {{{"ref", "Arm"}}}}}}},
          {"children", {{{"name", "Arm"}, {"components", {{{"type", "BoxCollider"}}}}}}}},
         {"ragdollColliders[0]", "Arm", "rigid body"}},
        {"an enemy without its walking root",
         {{"name", "Body"}, {"components", {{{"type", "Enemy"}, {"rootObject", {{"ref", "."}}}}}}},
         {"movement root", "EnemyController"}},
        {"a player's character without its movement controller",
         {{"name", "Body"}, {"components", {{{"type", "Player"}}}}},
         {"movement root", "NewJoystickController"}},
        {"an enemy in a bigger tree but on no board",
         {{"name", "Holder"}, {"children", {Enemy()}}},
         {"off any board", "Board"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> errors = Spawn("bad", c.root);
        // Must stay fatal: errors[0] below would read past an empty vector.
        ASSERT_FALSE(errors.empty()) << "refused";
        // Every expected fragment has to be in the first error; later ones are not looked at.
        const std::string& e = errors[0];
        EXPECT_NE(e.find("<test bad>"), std::string::npos) << e;
        for (const char* n : c.named) EXPECT_NE(e.find(n), std::string::npos) << n << " in: " << e;
    }
}

TEST_F(CharacterDataTest, TheGamesCharactersLoad) {
    // Alone, an enemy may load without a board; inside a larger tree it is refused, as the last
    // case above shows.
    EXPECT_TRUE(Spawn("enemy", {{"template", "templates/enemy"}}).empty()) << "an enemy on its own is its template";
    const auto onBoard = Spawn("board", {{"name", "Board"},
                                         {"components", {{{"type", "Board"}, {"corridor", {{"ref", "Enemy"}}}}}},
                                         {"children", {Enemy()}}});
    // The message is evaluated only on failure, when onBoard has an entry to index.
    EXPECT_TRUE(onBoard.empty()) << onBoard[0];
    EXPECT_TRUE(Spawn("player", {{"template", "templates/player_root"}}).empty());
}

}  // namespace
