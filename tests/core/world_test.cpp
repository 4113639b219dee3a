// The world: component moments and their order, destruction, delayed calls by name,
// singletons, surviving scene loads, transforms, batches, fixed steps, and its systems and
// worlds going in any order.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

namespace {

// Checks a world by letting small components and systems write down what they are told, then
// comparing those lines with the expected order. Recorder appends to this shared log from its
// callbacks; a test builds objects, runs frames or destroys things, and reads the log, often
// clearing it between phases. The first group of tests shares a fixture with one fresh world per
// test and a type registered by name beforehand. The later group makes its own worlds and systems,
// because it destroys them in different orders and checks which world is current.
std::vector<std::string> g_log;

// Each line is the label, a dot and the moment. On an active object outside a batch, Awake and
// OnEnable run inside AddComponent, so a label assigned to the returned pointer comes too late for
// those two: they are logged under "r".
struct Recorder : Component {
    std::string label = "r";
    void Awake() override { g_log.push_back(label + ".Awake"); }
    void OnEnable() override { g_log.push_back(label + ".OnEnable"); }
    void Start() override { g_log.push_back(label + ".Start"); }
    void FixedUpdate() override { g_log.push_back(label + ".FixedUpdate"); }
    void Update() override { g_log.push_back(label + ".Update"); }
    void LateUpdate() override { g_log.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(label + ".OnDestroy"); }
    void Sad() { g_log.push_back(label + ".Sad"); }
};

struct Manager : Component {
    // One static object serves the managers of all worlds; reading it gives the current world's
    // instance.
    static inline Singleton<Manager> Instance;
    void Awake() override {
        // A refused claim means this world already has a manager, and the claim destroys this
        // component's object. Anything added to Awake belongs after this line, so that the refused
        // one skips it.
        if (!ClaimSingleton(Instance, this)) return;
    }
};

struct Quiet : Component {};

struct WorldTest : ::testing::Test {
    // Runs once, before the first test of the suite. Invoke finds "Sad" by the name registered
    // here, not by the C++ method.
    static void SetUpTestSuite() {
        TypeRegistry::Get()
            .Register<Recorder>("Recorder")
            .Field("label", &Recorder::label, "Name in the log")
            .Method("Sad", &Recorder::Sad, "Logs a sad call");
    }
    // The previous test's world logs the end of its objects as it is torn down, after that test's
    // last check, so the log must be emptied before each test.
    void SetUp() override { g_log.clear(); }
    World world;
};

TEST_F(WorldTest, MomentsRunInOrderAndStartPrecedesTheFirstUpdates) {
    SceneObject* o = world.CreateObject("o");
    o->AddComponent<Recorder>();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_log.clear();
    world.Frame(0.02f);  // exactly one physics step
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    g_log.clear();
    world.Destroy(o);
    EXPECT_TRUE(g_log.empty()) << "Destroy waits for the end of the frame";
    // 0.01 s is less than one 0.02 s step, so no FixedUpdate appears. The object still gets its
    // updates in this frame and goes after LateUpdate.
    world.Frame(0.01f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(WorldTest, FixedStepsFollowAccumulatedScaledTime) {
    SceneObject* o = world.CreateObject("o");
    o->AddComponent<Recorder>();
    auto fixedCount = [] {
        int n = 0;
        for (auto& s : g_log) n += s == "r.FixedUpdate";
        return n;
    };
    struct Case {
        float dt;
        float scale;
        int steps;
    };
    // 0.05 s frames give 2, 3, 2, 3 steps; time scale 0.5 halves them; long frames are clamped to 0.1 s.
    for (Case c : {Case{0.05f, 1, 5}, Case{0.05f, 0.5f, 2}, Case{1.0f, 1, 10}}) {
        // A remainder from the case before would shift the counts. From zero, 0.05 s gives 2 steps
        // and leaves 0.01, then 0.06 gives 3: five in all. At half scale, 0.025 gives 1 and leaves
        // 0.005, then 0.03 gives 1: two in all.
        world.time().fixedAccumulator = 0;
        Time::SetTimeScale(c.scale);
        g_log.clear();
        world.Frame(c.dt);
        world.Frame(c.dt);
        EXPECT_EQ(fixedCount(), c.steps) << "dt " << c.dt << " scale " << c.scale;
    }
    Time::SetTimeScale(1);
}

TEST_F(WorldTest, FixedUpdateSeesTheStepLengthAsDeltaTime) {
    struct Probe : Component {
        float seen = 0;
        void FixedUpdate() override { seen = Time::deltaTime(); }
    };
    Probe* p = world.CreateObject("p")->AddComponent<Probe>();
    world.Frame(0.05f);
    EXPECT_FLOAT_EQ(p->seen, 0.02f);
    // The step length replaces deltaTime only during fixed steps; after the frame it reads the
    // frame's own length again.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
}

TEST_F(WorldTest, DeactivationDisablesChildrenAndActivationWakesLateComers) {
    SceneObject* parent = world.CreateObject("parent");
    SceneObject* child = world.CreateObject("child", parent);
    parent->SetActive(false);
    auto* r = child->AddComponent<Recorder>();
    EXPECT_TRUE(g_log.empty()) << "no Awake on an inactive object";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_log.clear();
    // The component is switched off first, so the parent's deactivation finds it already disabled
    // and must not report it again.
    r->SetEnabled(false);
    parent->SetActive(false);
    EXPECT_EQ(g_log, std::vector<std::string>{"r.OnDisable"}) << "one OnDisable, not two";
}

TEST_F(WorldTest, DestroyedObjectsReadAsAbsentAndDestroyInsideCallbacksIsSafe) {
    struct Killer : Component {
        SceneObject* victim = nullptr;
        void Update() override {
            world().DestroyImmediate(victim);
            // This must stay the last statement: it destroys the object that this component sits
            // on, so no member may be used after it.
            world().DestroyImmediate(&object());
        }
    };
    // The killer updates first, so the victim dies in the middle of the update walk.
    SceneObject* k = world.CreateObject("killer");
    Killer* killer = k->AddComponent<Killer>();
    SceneObject* victim = world.CreateObject("victim");
    victim->AddComponent<Recorder>()->label = "v";
    killer->victim = victim;
    // The raw pointers dangle once the objects are destroyed; a Ref turns false instead and can
    // still be asked.
    Ref<SceneObject> vr(victim), kr(k);
    world.Frame(0.01f);
    EXPECT_FALSE(vr);
    EXPECT_FALSE(kr);
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "v.Update"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "v.OnDestroy"), 1);
    // One more frame walks the world after both removals, to show that nothing of the dead objects
    // is still visited.
    world.Frame(0.01f);
}

TEST_F(WorldTest, DelayedDestroyAndDelayedCallsByNameUseScaledTime) {
    SceneObject* o = world.CreateObject("o");
    Recorder* r = o->AddComponent<Recorder>();
    r->Invoke("Sad", 0.25f);
    r->Invoke("NoSuchOperation", 0.1f);  // a warning, nothing else
    world.Destroy(o, 0.5f);
    Ref<SceneObject> ref(o);
    int sadFrame = -1;
    // The call is due at 0.25 s and comes in frame 3, at 0.3 s; the destruction is due at 0.5 s
    // and comes in frame 5. The loop ends as soon as the object is gone, which is why frameCount
    // stops at 5 and not 10.
    for (int f = 1; f <= 10 && ref; ++f) {
        world.Frame(0.1f);
        if (sadFrame < 0 && std::count(g_log.begin(), g_log.end(), "r.Sad")) sadFrame = f;
    }
    EXPECT_EQ(sadFrame, 3);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.time().frameCount, 5u);
}

TEST_F(WorldTest, CancelledAndDestroyedInvokesNeverFire) {
    Recorder* a = world.CreateObject("a")->AddComponent<Recorder>();
    Recorder* b = world.CreateObject("b")->AddComponent<Recorder>();
    a->Invoke("Sad", 0.1f);
    b->Invoke("Sad", 0.1f);
    EXPECT_TRUE(a->IsInvoking());
    a->CancelInvoke();
    world.DestroyImmediate(&b->object());
    for (int i = 0; i < 5; ++i) world.Frame(0.1f);
    // Both recorders keep the label "r", so this one count covers the cancelled call and the
    // destroyed owner.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r.Sad"), 0);
}

TEST_F(WorldTest, SecondSingletonDestroysItsOwnObjectAndDestroyedInstanceIsAbsent) {
    SceneObject* first = world.CreateObject("first");
    Manager* m1 = first->AddComponent<Manager>();
    SceneObject* second = world.CreateObject("second");
    Ref<SceneObject> secondRef(second);
    // The returned pointer is not kept: the claim in Awake fails and the object goes with its
    // component before the next line, without a frame in between.
    second->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance.get(), m1);
    EXPECT_FALSE(secondRef);
    world.DestroyImmediate(first);
    EXPECT_FALSE(Manager::Instance);
    Manager* m3 = world.CreateObject("third")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance.get(), m3);
}

TEST_F(WorldTest, EachWorldHasItsOwnSingleton) {
    Manager* here = world.CreateObject("here")->AddComponent<Manager>();
    World other;
    Ref<SceneObject> there = other.CreateObject("there");
    Manager* theirs = there->AddComponent<Manager>();
    EXPECT_TRUE(there) << "a manager in another world is no second one";
    EXPECT_EQ(world.SingletonOf<Manager>(), here);
    EXPECT_EQ(other.SingletonOf<Manager>(), theirs);
    // The other world was made last and would be current here; without the scope, Instance would
    // read its manager.
    World::Scope scope(world);
    EXPECT_EQ(Manager::Instance.get(), here) << "Instance reads the current world's";
}

TEST_F(WorldTest, UnloadKeepsObjectsMarkedToSurvive) {
    SceneObject* keep = world.CreateObject("keep");
    SceneObject* child = world.CreateObject("child", keep);
    SceneObject* drop = world.CreateObject("drop");
    world.DontDestroyOnLoad(child);  // marks the whole tree through its root
    Ref<SceneObject> k(keep), d(drop);
    world.UnloadSceneObjects();
    EXPECT_TRUE(k);
    EXPECT_FALSE(d);
    EXPECT_EQ(keep->scene(), kPersistentScene);
}

TEST_F(WorldTest, ReparentingKeepsTheWorldPlacement) {
    SceneObject* a = world.CreateObject("a");
    a->transform.SetLocalPosition({1, 2, 3});
    a->transform.SetLocalRotation(Quat::Euler(0, 90, 0));
    a->transform.SetLocalScale({2, 2, 2});
    SceneObject* b = world.CreateObject("b");
    b->transform.SetPosition({5, 0, 0});
    b->transform.SetRotation(Quat::Euler(0, 45, 0));
    b->transform.SetParent(&a->transform);
    Vec3 p = b->transform.position();
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    EXPECT_NEAR(b->transform.eulerAngles().y, 45, 1e-3);
    // The world scale of 1 is kept under a parent scaled by 2, so the local scale has become 0.5.
    EXPECT_NEAR(b->transform.lossyScale().x, 1, 1e-5);
    // Heading 90 turns local +z into world +x, so the offset (4, -2, -3) reads (3, -2, 4) / 2.
    Vec3 lp = b->transform.localPosition();
    EXPECT_NEAR(lp.x, 1.5f, 1e-4);
    EXPECT_NEAR(lp.y, -1.0f, 1e-4);
    EXPECT_NEAR(lp.z, 2.0f, 1e-4);
    EXPECT_EQ(a->transform.GetChild(0), &b->transform);
    EXPECT_EQ(a->transform.Find("b"), &b->transform);
    // With false the local values are kept instead of the world placement: the local x of 1.5 is
    // now read as a world x of 1.5.
    b->transform.SetParent(nullptr, false);
    EXPECT_NEAR(b->transform.position().x, 1.5f, 1e-4);
}

TEST_F(WorldTest, SiblingOrderAndLookups) {
    SceneObject* root = world.CreateObject("root");
    SceneObject* a = world.CreateObject("a", root);
    SceneObject* b = world.CreateObject("b", root);
    b->transform.SetAsFirstSibling();
    EXPECT_EQ(root->transform.GetChild(0), &b->transform);
    EXPECT_EQ(a->transform.GetSiblingIndex(), 1);
    Recorder* r = world.CreateObject("deep", a)->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
    // The search upwards begins with the component's own object.
    EXPECT_EQ(r->GetComponentInParent<Recorder>(), r);
    EXPECT_EQ(world.FindFirst<Recorder>(), r);
    a->SetActive(false);
    EXPECT_EQ(world.FindFirst<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
}

TEST_F(WorldTest, AbortedBatchLeavesNothingAndWakesNothing) {
    size_t before = world.objectCount();
    world.BeginBatch();
    SceneObject* a = world.CreateObject("a");
    world.CreateObject("b", a)->AddComponent<Recorder>();
    world.AbortBatch();
    // A frame is run so that a late Awake or a left-over update would show in the log.
    world.Frame(0.02f);
    EXPECT_EQ(world.objectCount(), before);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(WorldTest, CommittedBatchWakesParentsFirst) {
    world.BeginBatch();
    SceneObject* a = world.CreateObject("a");
    // Nothing wakes while the batch is open, so the label set here is already in place when Awake
    // logs it.
    a->AddComponent<Recorder>()->label = "a";
    world.CreateObject("b", a)->AddComponent<Recorder>()->label = "b";
    EXPECT_TRUE(g_log.empty());
    world.CommitBatch();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(WorldTest, SameSeedSameNumbersAndRangeBounds) {
    RandomGenerator a(7), b(7);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        // Both generators must make the same draws in the same order; one extra draw on either
        // side would shift every later comparison.
        float fa = a.Range(-1.0f, 1.0f);
        ASSERT_EQ(fa, b.Range(-1.0f, 1.0f));
        ASSERT_GE(fa, -1.0f);
        ASSERT_LE(fa, 1.0f);
        int ia = a.Range(0, 3);
        ASSERT_EQ(ia, b.Range(0, 3));
        ASSERT_GE(ia, 0);
        ASSERT_LT(ia, 3) << "integer ranges exclude the upper bound";
        sawLow |= ia == 0;
    }
    EXPECT_TRUE(sawLow);
    // An empty integer range gives its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(Time::targetFrameRate(), -1);
}

// Counts what a system hears; `log` outlives it.
struct CountingSystem final : FindableSystem<CountingSystem> {
    explicit CountingSystem(std::vector<std::string>& l) : log(l) {}
    void BeginFrame() override { log.push_back("frame"); }
    void ObjectDestroyed(SceneObject& o) override { log.push_back("destroyed " + o.name()); }
    std::vector<std::string>& log;
};

// A component that keeps the system it found, as physics bodies and cameras do.
struct SystemUser : Component {
    // A Ref and not a plain pointer, because the system may be destroyed before the component;
    // OnDisable then finds it null and does nothing.
    Ref<CountingSystem> system;
    void OnDisable() override {
        if (system) system->log.push_back("let go");
    }
};

TEST(WorldSystems, TheWorldAndItsSystemsGoInEitherOrder) {
    for (bool systemFirst : {false, true}) {
        SCOPED_TRACE(systemFirst ? "the system goes first" : "the world goes first");
        // Declared before the world and the system, so that it is still there when either of them
        // logs while being destroyed.
        std::vector<std::string> log;
        auto world = std::make_unique<World>();
        auto system = std::make_unique<CountingSystem>(log);
        world->AddSystem(system.get());
        EXPECT_EQ(system->world(), world.get());
        EXPECT_EQ(world->Get<CountingSystem>(), system.get());
        world->CreateObject("User")->AddComponent<SystemUser>()->system = system.get();
        world->Frame(0.02f);
        Ref<CountingSystem> ref = system.get();
        if (systemFirst) {
            system.reset();
            EXPECT_FALSE(ref) << "a reference to a destroyed system reads as null";
            EXPECT_TRUE(world->systems().empty()) << "it left its world";
            EXPECT_EQ(world->Get<CountingSystem>(), nullptr) << "and is no longer found";
            world->Frame(0.02f);
            world.reset();
            // The second frame had no system to tell, and the component's OnDisable found its
            // reference null, so the first frame's line stands alone.
            EXPECT_EQ(log, (std::vector<std::string>{"frame"}));
        } else {
            world.reset();
            // The objects went while the system still ran, then the world forgot it.
            EXPECT_EQ(log, (std::vector<std::string>{"frame", "let go", "destroyed User"}));
            EXPECT_EQ(system->world(), nullptr);
            // Losing its world does not end a system: the test owns it, and the reference stays
            // good until the reset below.
            EXPECT_TRUE(ref);
            system.reset();
        }
    }
}

TEST(WorldSystems, ASystemAddedToAnotherWorldLeavesTheFirst) {
    std::vector<std::string> log;
    // Declared before both worlds, so the worlds are destroyed first and the system outlives them.
    CountingSystem system(log);
    World a;
    World b;
    a.AddSystem(&system);
    a.AddSystem(&system);
    EXPECT_EQ(a.systems().size(), 1u) << "added once";
    b.AddSystem(&system);
    EXPECT_TRUE(a.systems().empty());
    EXPECT_EQ(system.world(), &b);
    EXPECT_EQ(a.Get<CountingSystem>(), nullptr);
    EXPECT_EQ(b.Get<CountingSystem>(), &system);
    b.RemoveSystem(&system);
    EXPECT_EQ(system.world(), nullptr);
    EXPECT_EQ(b.Get<CountingSystem>(), nullptr);
}

// An interface found as itself, whatever kind of it a world has.
struct Greeter : FindableSystem<Greeter> {
    virtual std::string Greet() const = 0;
};
// It inherits the lookup kind of Greeter and declares none of its own, so Get<Greeter>() finds it.
struct English final : Greeter {
    std::string Greet() const override { return "hello"; }
};
struct French final : Greeter {
    std::string Greet() const override { return "bonjour"; }
};

TEST(WorldSystems, KindsAreFoundAsTheirInterfaceTheFirstAddedFirst) {
    World world;
    EXPECT_EQ(world.Get<Greeter>(), nullptr);
    std::vector<std::string> log;
    CountingSystem counting(log);
    world.AddSystem(&counting);
    EXPECT_EQ(world.Get<Greeter>(), nullptr) << "a system of another kind is not found";
    // Built before the French one but added after it, so the result shows that the order of adding
    // decides, not the order of construction.
    English english;
    auto french = std::make_unique<French>();
    world.AddSystem(french.get());
    world.AddSystem(&english);
    ASSERT_NE(world.Get<Greeter>(), nullptr);
    EXPECT_EQ(world.Get<Greeter>()->Greet(), "bonjour") << "the first one added is found";
    french.reset();
    ASSERT_NE(world.Get<Greeter>(), nullptr) << "the next of its kind once it is gone";
    EXPECT_EQ(world.Get<Greeter>()->Greet(), "hello");
    EXPECT_EQ(world.Get<CountingSystem>(), &counting);
}

// Writes which world is current at each of its moments.
std::vector<std::string>* g_whereLog = nullptr;
struct WhereAmI : Component {
    // Compares the component's own world with the current one at the moment of the call.
    void Note(const char* moment) {
        g_whereLog->push_back(std::string(moment) + (&World::Current() == &world() ? " here" : " elsewhere"));
    }
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void Update() override { Note("update"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

TEST(WorldSystems, TheWorldWhoseCallRunsIsCurrentWhicheverWasMadeLast) {
    std::vector<std::string> log;
    g_whereLog = &log;
    auto older = std::make_unique<World>();
    World newer;
    // The newer world is current by default, so a callback of the older one would write
    // "elsewhere" if its world did not make itself current for the call.
    ASSERT_EQ(World::CurrentOrNull(), &newer) << "outside every call: the newest";
    older->BeginBatch();
    SceneObject* o = older->CreateObject("O");
    o->AddComponent<WhereAmI>();
    older->CommitBatch();  // as a scene load wakes its objects
    older->Frame(0.02f);
    o->SetActive(false);
    o->SetActive(true);
    o->AddComponent<WhereAmI>();  // woken at once
    {
        World::Scope scope(*older);
        EXPECT_EQ(World::CurrentOrNull(), older.get()) << "code calling in from outside says which";
    }
    EXPECT_EQ(World::CurrentOrNull(), &newer) << "a scope ends with its guard";
    older.reset();
    for (const std::string& line : log) EXPECT_TRUE(line.ends_with(" here")) << line;
    // The first component writes awake and enable at the commit, update in the frame, then disable
    // and enable: 5. The second writes awake and enable: 2. Destroying the world adds disable and
    // destroy for both: 4. The count shows that no moment was left out, which the loop above
    // cannot tell.
    EXPECT_EQ(log.size(), 11u);
    // The log is a local of this test; the global pointer must not outlive it.
    g_whereLog = nullptr;
}

TEST(WorldSystems, TheCurrentWorldIsTheNewestStillAliveWhateverTheOrderTheyGo) {
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    auto third = std::make_unique<World>();
    EXPECT_EQ(World::CurrentOrNull(), third.get());
    // Taking the middle world first must leave the newest current and also drop the middle one
    // from the succession, so that when the third goes, the first follows.
    second.reset();
    EXPECT_EQ(World::CurrentOrNull(), third.get());
    third.reset();
    EXPECT_EQ(World::CurrentOrNull(), first.get()) << "not the freed second world";
    first.reset();
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
}

}  // namespace
