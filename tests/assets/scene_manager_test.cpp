// Scenes by build index: replacing loads keep only survivors, asynchronous loads report
// monotonic progress and activate at the end of a frame, bad scenes leave the current one.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/assets/asset_database.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/world.h"
#include "test_types.h"

namespace {

struct SceneManagerTest : ::testing::Test {
    static void SetUpTestSuite() { RegisterTestTypes(); }
    // The log and the fog value are globals shared by the tests in the process, so leftovers from
    // an earlier test must be wiped. A fog of -1 stands for a setting that has not been applied.
    void SetUp() override {
        g_probeLog.clear();
        g_testFog = -1;
        SetTestLayers(world);
    }
    // The manager is declared after the world and is destroyed before it, so it is taken out of
    // the world first. This also runs for a test that never called Start, so removing a system
    // that was not added has to be harmless.
    void TearDown() override { world.RemoveSystem(&scenes); }

    // Adding the manager is left to each test, which lets a test prepare the world beforehand, as
    // the trace test does by opening its file.
    SceneManager& Start() {
        world.AddSystem(&scenes);
        return scenes;
    }

    // Declaration order matters: the manager is built from the world and the database, so both
    // must be constructed before it and outlive it.
    AssetDatabase db{TestData("project")};
    World world;
    SceneManager scenes{world, db};
};

// Counts lines equal to the whole text, which suits OnDestroy lines. Awake lines carry extra
// details and are found by prefix instead.
size_t Count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<size_t>(std::count(log.begin(), log.end(), line));
}

TEST_F(SceneManagerTest, BuildListAndReplacingLoad) {
    SceneManager& sm = Start();
    EXPECT_EQ(world.Get<SceneManager>(), &sm);
    EXPECT_EQ(sm.sceneCountInBuildSettings(), 3);
    EXPECT_EQ(sm.SceneName(1), "scenes/second");
    // The synchronous load finishes within the call, so its objects can be looked up without
    // running a frame.
    ASSERT_TRUE(sm.LoadScene(0));
    EXPECT_EQ(sm.activeSceneBuildIndex(), 0);
    SceneObject* a1 = world.FindObject("A1");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->scene(), 0);
    EXPECT_EQ(a1->GetComponent<Probe>()->target.get(), world.FindObject("Child"));  // scene paths start at a root

    // Ref turns false once its object is destroyed, so it can be tested after the load. A raw
    // pointer could not.
    Ref<SceneObject> keeper = world.FindObject("Keeper");
    world.DontDestroyOnLoad(keeper.get());
    Ref<SceneObject> a2 = world.FindObject("A2");
    ASSERT_TRUE(sm.LoadScene(2));
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(a2);
    EXPECT_EQ(world.FindObject("A1"), nullptr);
    ASSERT_NE(world.FindObject("C1"), nullptr);
    EXPECT_EQ(g_testFog, 0.75f);
    // Reloading the active scene replaces its objects with fresh ones.
    Ref<SceneObject> c1 = world.FindObject("C1");
    ASSERT_TRUE(sm.LoadScene(2));
    EXPECT_FALSE(c1);
    EXPECT_NE(world.FindObject("C1"), nullptr);
    // With three scenes in the list the valid indexes are 0 to 2, so 3 and -1 both fall just
    // outside.
    EXPECT_FALSE(sm.LoadScene(3));
    EXPECT_FALSE(sm.LoadScene(-1));
}

// A tool's own scene, outside the build list, loads by name as any scene does.
TEST_F(SceneManagerTest, AnUnlistedSceneLoadsByName) {
    SceneManager& sm = Start();
    ASSERT_TRUE(sm.LoadScene(2));
    // This scene is entry 0 of the build list, yet loading it by name gives it the unlisted index
    // and not 0.
    ASSERT_TRUE(sm.LoadScene("scenes/first"));
    EXPECT_EQ(sm.activeSceneBuildIndex(), kUnlistedScene);
    SceneObject* a1 = world.FindObject("A1");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->scene(), kUnlistedScene);
    EXPECT_EQ(world.FindObject("C1"), nullptr) << "the scene replaced the one before";
    std::vector<std::string> errors;
    EXPECT_FALSE(sm.LoadScene("scenes/nothing", &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(world.FindObject("A1"), nullptr) << "a failed load left the scene in place";
}

TEST_F(SceneManagerTest, AsyncLoadsFillALoadingBarThatNeverGoesBack) {
    SceneManager& sm = Start();
    ASSERT_TRUE(sm.LoadScene(0));
    world.DontDestroyOnLoad(world.FindObject("Keeper"));
    Ref<SceneObject> a1 = world.FindObject("A1");
    std::vector<int> loadedScenes;
    // The id is kept so that this callback can be removed at the end of the test.
    int id = sm.AddSceneLoaded([&](int index) {
        loadedScenes.push_back(index);
        g_probeLog.push_back("loaded " + std::to_string(index));
    });
    // Lines from the first load are dropped, so the counts and positions below concern only the
    // asynchronous loads.
    g_probeLog.clear();

    // Scene 1 fills the bar to 0.5, then scene 2 from 0.5 to 1, as the loading scene does.
    auto first = sm.LoadSceneAsync(1, [](const SceneLoadOperation& op) {
        g_probeLog.push_back(std::string(op.isDone() && !op.failed() ? "done " : "not done ") +
                             std::to_string(op.buildIndex()));
    });
    std::shared_ptr<const SceneLoadOperation> second;
    std::vector<float> bar;
    int framesForFirst = 0;
    // The limit of 20 frames makes a load that never finishes fail the test instead of hanging it.
    for (int frame = 0; frame < 20 && !(second && second->isDone()); ++frame) {
        EXPECT_TRUE(a1 || first->isDone()) << "the old scene went before the new one was ready";
        world.Frame(1.0f / 60);
        // Frames after which the first load is still running are counted. On the frame that
        // completes it, the second load starts, and it is sampled on that same pass.
        if (!first->isDone()) {
            framesForFirst++;
        } else if (!second) {
            EXPECT_FALSE(a1);
            EXPECT_NE(world.FindObject("B1"), nullptr);
            second = sm.LoadSceneAsync(2);
        }
        // Each load owns half of the bar. A first load at 0.4 shows 0.2, and a second load at 0.5
        // shows 0.75.
        bar.push_back(second ? 0.5f + 0.5f * second->progress() : 0.5f * first->progress());
    }
    ASSERT_TRUE(second && second->isDone());
    EXPECT_FALSE(first->failed());
    EXPECT_FALSE(second->failed());
    // At least two frames must end unfinished, so the load completes on the third frame at the
    // earliest.
    EXPECT_GE(framesForFirst, 2) << "an asynchronous load takes a few frames";
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    // After one frame the bar must have moved but the first load must not be finished, hence a
    // value strictly between 0 and 0.5.
    EXPECT_GT(bar.front(), 0.0f);
    EXPECT_LT(bar.front(), 0.5f);
    EXPECT_EQ(bar.back(), 1.0f);
    EXPECT_EQ(loadedScenes, (std::vector<int>{1, 2}));
    EXPECT_EQ(sm.activeSceneBuildIndex(), 2);

    // Survivors stay; each old object is destroyed once, before the new scene wakes and the
    // callback runs.
    EXPECT_NE(world.FindObject("Keeper"), nullptr);
    EXPECT_EQ(world.FindObject("B1"), nullptr);
    EXPECT_EQ(Count(g_probeLog, "keeper.OnDestroy"), 0u);
    EXPECT_EQ(Count(g_probeLog, "a1.OnDestroy"), 1u);
    // Finds the position of the first line that starts with the prefix. Comparing two positions
    // then tells which event came first.
    auto at = [&](const std::string& prefix) {
        auto it = std::find_if(g_probeLog.begin(), g_probeLog.end(),
                               [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        EXPECT_NE(it, g_probeLog.end()) << prefix;
        return it - g_probeLog.begin();
    };
    EXPECT_LT(at("a1.OnDestroy"), at("b1.Awake"));
    EXPECT_LT(at("b1.Awake"), at("loaded 1"));
    EXPECT_EQ(at("done 1"), at("loaded 1") + 1) << "the load's own callback, right after the scene woke";
    EXPECT_LT(at("b1.OnDestroy"), at("c1.Awake"));
    // Keeper, B1 and the six objects of the Hero copy: the old scene is gone when B1 wakes.
    EXPECT_EQ(g_probeLog[static_cast<size_t>(at("b1.Awake"))], "b1.Awake objects=8 target=HandR");
    EXPECT_EQ(g_testFog, 0.75f);

    sm.RemoveSceneLoaded(id);
    sm.LoadScene(1);
    EXPECT_EQ(loadedScenes.size(), 2u);
}

TEST_F(SceneManagerTest, EveryLoadIsTraced) {
    std::string path = ::testing::TempDir() + "scene_load_trace.jsonl";
    // The trace is opened before the first load, so that load is recorded as well.
    ASSERT_TRUE(world.trace().Open(path));
    SceneManager& sm = Start();
    sm.LoadScene(0);
    auto op = sm.LoadSceneAsync(2);
    while (!op->isDone()) world.Frame(1.0f / 60);
    // Closing before reading makes sure that the lines written so far have reached the file.
    world.trace().Close();
    std::ifstream in(path);
    std::vector<nlohmann::json> loads;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        // A trace can hold other kinds of lines, so only scene loads are kept.
        if (j["type"] == "scene_load") loads.push_back(j);
    }
    // The asynchronous load spans several frames but must still leave a single line.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0]["index"], 0);
    EXPECT_EQ(loads[0]["scene"], "scenes/first");
    EXPECT_EQ(loads[0]["mode"], "single");
    EXPECT_EQ(loads[1]["index"], 2);
    EXPECT_EQ(loads[1]["mode"], "async");
    EXPECT_EQ(loads[1]["ok"], true);
    std::remove(path.c_str());
}

TEST_F(SceneManagerTest, ABadSceneLeavesTheCurrentOneInPlace) {
    TempAssets dir({
        {"build.json", R"({"scenes": ["scenes/good", "scenes/bad", "scenes/unclaimed", "scenes/bad_fog"]})"},
        {"scenes/good.json",
         R"({"settings": {"testFog": 0.5}, "objects": [{"name": "G", "components": [{"type": "Probe", "label": "g"}]}]})"},
        {"scenes/bad.json", R"({"objects": [{"name": "Fine", "components": [{"type": "Probe", "label": "fine"}]},
                                            {"name": "X", "components": [{"type": "Probe", "target": {"ref": "Nowhere"}}]}]})"},
        {"scenes/unclaimed.json", R"({"settings": {"weather": "rain"}, "objects": []})"},
        {"scenes/bad_fog.json", R"({"settings": {"testFog": "thick"}, "objects": []})"},
    });
    AssetDatabase tdb(dir.root());
    SceneManager sm(world, tdb);
    // The manager is local to this test. This guard is declared after it and so is destroyed
    // first, removing it from the world even when an assertion returns early.
    struct Added {
        World& w;
        SceneManager& s;
        ~Added() { w.RemoveSystem(&s); }
    } added{world, sm};
    world.AddSystem(&sm);
    ASSERT_TRUE(sm.LoadScene(0));
    int loads = 0;
    // Registered after the good scene has loaded, so the count stays at 0 unless a bad scene is
    // reported as loaded.
    sm.AddSceneLoaded([&](int) { loads++; });
    g_probeLog.clear();

    // The first case has a sound object ahead of the broken one, which shows that a scene is
    // refused as a whole. The other two have faulty settings and no objects.
    const struct {
        int index;
        const char* expected;
    } cases[] = {
        {1, "scenes/bad.json: $.objects[1].components[0].target: no object at \"Nowhere\""},
        {2, "scenes/unclaimed.json: $.settings.weather: no subsystem reads the scene setting \"weather\""},
        {3, "scenes/bad_fog.json: $.settings.testFog: expected a number"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto op = sm.LoadSceneAsync(c.index);
        for (int i = 0; i < 10 && !op->isDone(); ++i) world.Frame(1.0f / 60);
        ASSERT_TRUE(op->isDone());
        ASSERT_TRUE(op->failed());
        EXPECT_NE(op->errors().front().find(c.expected), std::string::npos) << op->errors().front();
        // A failed load still ends at full progress, so code waiting for the bar to fill does not
        // wait forever.
        EXPECT_EQ(op->progress(), 1.0f);
        EXPECT_EQ(sm.activeSceneBuildIndex(), 0);
        ASSERT_NE(world.FindObject("G"), nullptr);
        // Only G may remain. A leftover "Fine" object from the bad scene would make this 2.
        EXPECT_EQ(world.objectCount(), 1u);
    }
    // The fog still has the value from the good scene, so no bad scene got as far as applying its
    // settings.
    EXPECT_EQ(g_testFog, 0.5f);
    EXPECT_EQ(loads, 0);
    // An empty log means that no component of a bad scene woke and that the current scene's
    // component was not destroyed.
    EXPECT_TRUE(g_probeLog.empty());
}

}  // namespace
