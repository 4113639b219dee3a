// Templates as data: bad files fail whole with the file and JSON path; nested templates with
// overrides; references; the order components wake in; spawning.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/assets/asset_database.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/resources.h"
#include "platform/core/world.h"
#include "test_types.h"

namespace {

struct TreeLoaderTest : ::testing::Test {
    static void SetUpTestSuite() { RegisterTestTypes(); }
    // Layer names must be in place before a template that names its layer is built.
    void SetUp() override {
        g_probeLog.clear();
        SetTestLayers(world);
    }

    // Reports a failed load together with its message and still returns the null pointer.
    // ASSERT_TRUE can't be used here, since it needs a function that returns void.
    std::shared_ptr<const Template> Load(AssetDatabase& db, const std::string& name) {
        std::string error;
        auto t = db.LoadTemplate(name, error);
        EXPECT_TRUE(t) << error;
        return t;
    }

    World world;
};

// Accepts a null object and returns null for a path that is not found, so a missing step shows up
// as a failed check in the test.
SceneObject* Child(SceneObject* o, const char* path) {
    Transform* t = o ? o->transform.Find(path) : nullptr;
    return t ? &t->object() : nullptr;
}

// Gives null both when the object is missing and when it has no Probe.
Probe* ProbeAt(SceneObject* root, const char* path) {
    SceneObject* o = Child(root, path);
    return o ? o->GetComponent<Probe>() : nullptr;
}

// The expected text is kept in pieces, so the words between a location and its reason can vary.
struct BadCase {
    const char* name;
    std::vector<const char*> expected;  // every piece must appear in one error line
};

TEST_F(TreeLoaderTest, BadTemplatesFailWholeNamingFileAndPath) {
    // Most cases blame the file being loaded, but two don't. In cycle_a the error lies in cycle_b,
    // the file that closes the loop. In nested_bad it lies in the inner wrong_type file, and the
    // message adds where in the outer file that copy was made.
    const BadCase cases[] = {
        {"unknown_field",
         {"templates/unknown_field.json: $.root.children[0].components[0].colour:", "unknown field of Probe"}},
        {"wrong_type", {"templates/wrong_type.json: $.root.components[0].count:", "expected a whole number"}},
        {"dangling_ref",
         {"templates/dangling_ref.json: $.root.children[0].components[0].target:", "no object at \"Nope/Missing\""}},
        {"wrong_component_ref",
         {"templates/wrong_component_ref.json: $.root.components[0].other:", "has no such component"}},
        {"unknown_component",
         {"templates/unknown_component.json: $.root.components[1].type:", "unknown component type \"Rocket\""}},
        {"missing_asset",
         {"templates/missing_asset.json: $.root.components[0].spawn:", "no asset \"templates/nowhere\""}},
        {"missing_template",
         {"templates/missing_template.json: $.root.children[0].template:", "no asset \"templates/nowhere\""}},
        {"cycle_a",
         {"templates/cycle_b.json: $.root.children[0]:",
          "template cycle: templates/cycle_a -> templates/cycle_b -> templates/cycle_a"}},
        {"bad_override", {"templates/bad_override.json: $.root.children[0].overrides.Nope:", "no object at \"Nope\""}},
        {"bad_override_field",
         {"templates/bad_override_field.json: $.root.children[0].overrides[\"\"].components.Probe.count:",
          "expected a whole number"}},
        {"nested_bad",
         {"templates/wrong_type.json: $.root.components[0].count:", "(in the copy made at",
          "nested_bad.json: $.root.children[0].children[0])"}},
        {"bad_layer", {"templates/bad_layer.json: $.root.layer:", "no layer named \"Nowhere\""}},
        {"unknown_key", {"templates/unknown_key.json: $.root.colour:", "unknown key"}},
    };
    AssetDatabase db(TestData("broken"));
    // Something already in the world must be left alone by the failed loads.
    SceneObject* bystander = world.CreateObject("Bystander");
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each of these files is valid JSON and loads without error. The faults in fields,
        // references and nested templates come out only when the tree is built below.
        auto t = Load(db, std::string("templates/") + c.name);
        ASSERT_TRUE(t);
        std::vector<std::string> errors;
        EXPECT_EQ(InstantiateInto(world, *t, nullptr, nullptr, &errors), nullptr);
        // All pieces must occur in the same error line, but that line may be one of several.
        bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return std::all_of(c.expected.begin(), c.expected.end(),
                               [&](const char* piece) { return e.find(piece) != std::string::npos; });
        });
        std::string all;
        for (auto& e : errors) all += "\n  " + e;
        EXPECT_TRUE(found) << "errors:" << all;
        // The bystander is the one object allowed. Anything more would be part of a tree that
        // failed halfway.
        EXPECT_EQ(world.objectCount(), 1u);
        ASSERT_EQ(world.roots().size(), 1u);
        EXPECT_EQ(world.roots()[0], bystander);
        // A failed load must also leave the world outside a batch, or the next case would start
        // inside one.
        EXPECT_FALSE(world.inBatch());
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(g_probeLog.empty()) << "a component of a failed load woke: " << g_probeLog.front();
}

TEST_F(TreeLoaderTest, UnparsableFileIsAnErrorWithLineAndColumn) {
    AssetDatabase db(TestData("broken"));
    std::string error;
    EXPECT_EQ(db.LoadTemplate("templates/not_json", error), nullptr);
    EXPECT_NE(error.find("templates/not_json.json: line 1, column"), std::string::npos) << error;
    // The name points at a template in the neighbouring project folder, but a name that climbs out
    // of the asset folder is refused.
    EXPECT_EQ(db.LoadTemplate("../project/templates/leaf", error), nullptr);
    EXPECT_NE(error.find("is not an asset name"), std::string::npos) << error;
}

TEST_F(TreeLoaderTest, NestedTemplateWithOverridesAndReferences) {
    AssetDatabase db(TestData("project"));
    auto t = Load(db, "templates/character");
    ASSERT_TRUE(t);
    // No world is passed, so the tree is built in the current one.
    SceneObject* root = Instantiate(*t);
    ASSERT_NE(root, nullptr);

    // Instance keys and overrides replace the template's values.
    SceneObject* model = Child(root, "Model");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->tag(), "Body");
    EXPECT_EQ(model->transform.localPosition(), Vec3(0, 0.5f, 0));
    // The name Grabable maps to 20 in SetTestLayers.
    EXPECT_EQ(root->layer(), 20);  // by name
    EXPECT_EQ(root->tag(), "Player");
    SceneObject* left = Child(root, "Model/Chest/LeftHand");
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->activeSelf());
    // The instance renames HandL to LeftHand, so the old path must lead nowhere.
    EXPECT_EQ(Child(root, "Model/Chest/HandL"), nullptr);
    Probe* hand = ProbeAt(root, "Model/Chest/HandR");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->label, "hand_override");
    EXPECT_EQ(hand->count, 7);
    // Extra children and components of the instance.
    SceneObject* hat = Child(root, "Model/Hat");
    ASSERT_NE(hat, nullptr);
    // SetTestLayers names only layers 0 and 20, so layer 3 shows that a layer without a name can
    // be used too.
    EXPECT_EQ(hat->layer(), 3);
    std::vector<Probe*> modelProbes;
    // The list keeps the order of the components: the template's own probe is at index 0 and the
    // one added by the instance at index 1.
    model->GetComponents(modelProbes);
    ASSERT_EQ(modelProbes.size(), 2u);
    EXPECT_EQ(modelProbes[1]->label, "extra");

    // References: the outer file's paths from its root; the template's own from the copy's root.
    Probe* character = root->GetComponent<Probe>();
    EXPECT_EQ(character->target.get(), Child(root, "Model/Chest/HandR"));
    EXPECT_EQ(character->other.get(), modelProbes[0]);
    EXPECT_EQ(modelProbes[1]->target.get(), Child(root, "Model/Chest"));
    // The template refers to this hand by its own name for it. The reference holds the object
    // itself, so it still leads there after the rename.
    EXPECT_EQ(ProbeAt(root, "Model/Chest")->target.get(), left);  // resolved before the rename
    EXPECT_EQ(hand->target.get(), hat);                           // override replaces the template's ref
    EXPECT_EQ(modelProbes[0]->target.get(), nullptr);             // override to null replaces it too
}

TEST_F(TreeLoaderTest, NothingWakesBeforeTheTreeIsComplete) {
    AssetDatabase db(TestData("project"));
    auto t = Load(db, "templates/character");
    SceneObject* root = Instantiate(*t);
    ASSERT_NE(root, nullptr);
    // Tree order, parents first; each sees every object and its resolved reference. The
    // inactive hand never wakes.
    std::string n = std::to_string(world.objectCount());
    // The count n was taken after the call had finished. Each line showing that same number proves
    // that the whole tree existed before the first component woke.
    EXPECT_EQ(g_probeLog, (std::vector<std::string>{
                              "character.Awake objects=" + n + " target=HandR",
                              "body.Awake objects=" + n + " target=null",
                              "chest.Awake objects=" + n + " target=LeftHand",
                              "hand_override.Awake objects=" + n + " target=Hat",
                              "extra.Awake objects=" + n + " target=Chest",
                          }));
    g_probeLog.clear();
    // Activating the hand runs the Awake that was held back, and the cleared log shows that
    // nothing else wakes again.
    Child(root, "Model/Chest/LeftHand")->SetActive(true);
    EXPECT_EQ(g_probeLog, std::vector<std::string>{"handL.Awake objects=" + n + " target=null"});
}

TEST_F(TreeLoaderTest, SpawnPlacementAndScene) {
    AssetDatabase db(TestData("project"));
    world.AddSystem(&db);
    // The short name is completed to the full asset name, as the check on leaf.name shows.
    TemplateRef leaf = Resources::LoadTemplate("leaf");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf.name, "templates/leaf");

    // A non-zero scene number makes it visible that a new root takes on the active scene.
    world.SetActiveScene(4);
    SceneObject* saved = Instantiate(leaf);
    ASSERT_NE(saved, nullptr);
    // With no placement given, the position saved in the template is used.
    EXPECT_EQ(saved->transform.position(), Vec3(1, 2, 3));
    EXPECT_EQ(saved->scene(), 4);

    SceneObject* keeper = world.CreateObject("Keeper");
    // The parent is moved off the origin so that world and local positions differ. Without this,
    // mixing them up would go unnoticed.
    keeper->transform.SetPosition({10, 0, 0});
    world.DontDestroyOnLoad(keeper);
    Quat turn = Quat::Euler(0, 45, 0);
    // The position and rotation given here are in world space. Under a parent at x = 10, the copy
    // needs a local x of -10 to end up at x = 0.
    SceneObject* placed = Instantiate(leaf, Vec3(0, 0, 5), turn, keeper);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parentObject(), keeper);
    // A copy placed under a parent joins the parent's scene, here the persistent one, and not
    // active scene 4.
    EXPECT_EQ(placed->scene(), kPersistentScene);
    Vec3 p = placed->transform.position();
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.z, 5, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(Quat::Dot(placed->transform.rotation(), turn)), 1, 1e-5f);

    // With only a parent given, the saved position counts as local. This copy is at (1, 2, 3)
    // under the parent, which puts it at x = 11 in the world.
    SceneObject* local = Instantiate(leaf, keeper);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->transform.localPosition(), Vec3(1, 2, 3));

    // A template held by a designer field spawns like one loaded by name.
    SceneObject* spawner = Instantiate(*Load(db, "templates/spawner"));
    ASSERT_NE(spawner, nullptr);
    const TemplateRef& field = spawner->GetComponent<Probe>()->spawn;
    EXPECT_EQ(field.get(), leaf.get());  // parsed once, shared
    EXPECT_NE(Instantiate(field, Vec3(), Quat()), nullptr);

    // An empty reference gives null and asks for no error list.
    EXPECT_EQ(Instantiate(TemplateRef{}), nullptr);
}

TEST_F(TreeLoaderTest, FilesAreParsedOnceUntilTheCacheIsCleared) {
    TempAssets dir(std::map<std::string, std::string>{{"templates/t.json", R"({"root": {"name": "First"}})"}});
    AssetDatabase db(dir.root());
    auto t = Load(db, "templates/t");
    // The file changes on disk, but the database keeps serving the tree it has already parsed
    // until ClearCache.
    dir.Write("templates/t.json", R"({"root": {"name": "Second"}})");
    EXPECT_EQ(Instantiate(*Load(db, "templates/t"))->name(), "First");
    db.ClearCache();
    EXPECT_EQ(Instantiate(*Load(db, "templates/t"))->name(), "Second");
    // The shared pointer t keeps the first tree alive after the cache has let go of it.
    EXPECT_EQ(Instantiate(*t)->name(), "First");  // a held template keeps its tree
}

// A reference inside a struct field, alone or in a list, resolves into the component's own
// field once the tree is complete (not into a copy read on the way).
TEST_F(TreeLoaderTest, ReferencesInsideStructFieldsResolve) {
    // The list has a reference at both ends and a null in the middle. A std::vector may move its
    // elements as it grows, so a reference written to an element's earlier place would be lost,
    // and the checks below would find it empty.
    TempAssets dir(std::map<std::string, std::string>{{"templates/t.json", R"({"root": {
        "name": "Root",
        "components": [{"type": "Probe", "link": {"name": "head", "target": {"ref": "Body/Head"}},
                        "links": [{"name": "a", "target": {"ref": "Body"}}, {"name": "b", "target": null},
                                  {"name": "c", "target": {"ref": "Body/Head"}}]}],
        "children": [{"name": "Body", "children": [{"name": "Head"}]}]}})"}});
    AssetDatabase db(dir.root());
    SceneObject* root = Instantiate(*Load(db, "templates/t"));
    ASSERT_NE(root, nullptr);
    Probe* p = root->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->link.name, "head");
    EXPECT_EQ(p->link.target.get(), Child(root, "Body/Head"));
    ASSERT_EQ(p->links.size(), 3u);
    EXPECT_EQ(p->links[0].target.get(), Child(root, "Body"));
    // The null entry keeps its place in the list, so "c" is still found at index 2.
    EXPECT_EQ(p->links[1].target.get(), nullptr);
    EXPECT_EQ(p->links[2].target.get(), Child(root, "Body/Head"));
    EXPECT_EQ(p->links[2].name, "c");
}

}  // namespace
