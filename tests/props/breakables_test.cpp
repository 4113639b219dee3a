// Breakables: the coin box breaks on a hard knock from anything but the harmless layer, once,
// into its pieces, and spills its coins times the level's multiplier; the general breakable
// filters by layer, gives every piece one speed within a radius from its own size and raises
// onBreak once; the first-impact trigger fires once, on the first hard touch; pieces fall
// through the floor and go. Bad data is refused naming the file and the field.

#include <cmath>

#include "platform/assets/instantiate.h"
#include "platform/core/event_list.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/sphere_collider.h"
#include "props/breakable_box.h"
#include "props/chunk.h"
#include "props/coin.h"
#include "props/first_collision_triggerer.h"
#include "props/fractured_breakable.h"
#include "props_fixture.h"

namespace {
using nlohmann::json;

// A piece starts inactive because the loader refuses one that is active before the break. Layer 10
// is the layer whose knocks the coin box ignores. With `chunk` the piece also gets the Chunk
// component, which the test of lying and falling pieces needs.
json Piece(const std::string& name, Vec3 at, float mass = 0.2f, bool chunk = false) {
    json comps = {{{"type", "BoxCollider"}, {"size", {0.3, 0.3, 0.3}}}, {{"type", "Rigidbody"}, {"mass", mass}}};
    if (chunk) comps.push_back({{"type", "Chunk"}});
    return {{"name", name}, {"active", false}, {"layer", 10}, {"position", {at.x, at.y, at.z}}, {"components", comps}};
}

// Counts the coins of the whole world, so a test that uses it in a loop must have the coins of one
// case gone before the next.
int CountOf(World& world) {
    std::vector<Coin*> coins;
    world.FindAll(coins);
    return static_cast<int>(coins.size());
}
}  // namespace

class BreakablesTest : public PropsTest {
protected:
    /// A contact from an object on `layer` at `velocity`, touching at `point`.
    Collision Hit(Vec3 velocity, int layer = 0, Vec3 point = {}) {
        Collision c;
        c.relativeVelocity = velocity;
        c.layer = layer;
        // Each call adds a new Hitter to the world. The result is handed straight to
        // OnCollisionEnter, so the tests choose speed and layer exactly and no physics step is
        // involved.
        c.gameObject = world.CreateObject("Hitter");
        ContactPoint p;
        p.point = point;
        c.contacts.push_back(p);
        return c;
    }
    /// A box of `comp` at the origin with two pieces inside it (and one far out when asked).
    SceneObject* Breakable(const std::string& name, json comp, json extra = json::array(), bool collider = true) {
        // P0 and P1 always come first and the extras follow in the given order. Tests rely on this
        // to pick pieces by index: the first extra is number 2, the last one is back().
        json pieces = {Piece("P0", {-0.2f, 0, 0}), Piece("P1", {0.2f, 0, 0})};
        for (auto& e : extra) pieces.push_back(e);
        json refs = json::array();
        // The path is relative to the object that holds the component, and the pieces sit one
        // level down under "Pieces", hence "Pieces/P0".
        for (auto& p : pieces) refs.push_back({{"ref", "Pieces/" + p["name"].get<std::string>()}});
        comp["childRBs"] = refs;
        json comps = json::array();
        // The sides differ so that the largest can be told apart: 1, 3 and 2 give an impulse
        // radius of 3.
        if (collider) comps.push_back({{"type", "BoxCollider"}, {"size", {1, 3, 2}}});
        comps.push_back({{"type", "Rigidbody"}, {"isKinematic", true}});
        comps.push_back(comp);
        SceneObject* o = Instantiate(TemplateOf(
            "templates/" + name,
            {{"name", name}, {"components", comps}, {"children", {{{"name", "Pieces"}, {"children", pieces}}}}}));
        // An ASSERT is not possible in a function that returns a value, so a failed load is only
        // reported here and the caller still receives null.
        EXPECT_NE(o, nullptr);
        return o;
    }
    // With equal bounds the number of coins is certain, which is what lets the tests compare exact
    // counts.
    json BoxData(int minCoins, int maxCoins) {
        return {{"type", "BreakableBox"},
                // Any template the test data has; the box is given the test's coin in code.
                {"coinToSpawn", {{"asset", "templates/arrow"}}},
                {"forceModifier", 1},
                {"minCoins", minCoins},
                {"maxCoins", maxCoins}};
    }
    // The coin is swapped after loading and before any hit, so the placeholder asset from BoxData
    // is never spilled. The default of 0 to 0 coins leaves a break with nothing but its pieces.
    SceneObject* Box(int minCoins = 0, int maxCoins = 0) {
        SceneObject* o = Breakable("Box", BoxData(minCoins, maxCoins));
        o->GetComponent<BreakableBox>()->coinToSpawn = CoinTemplate();
        return o;
    }
    // Plain pointers outlive the component's own list, which goes with the box when it breaks. The
    // type is written ::Pieces because inside the class the name means this function.
    static std::vector<Rigidbody*> Pieces(const ::Pieces& list) {
        std::vector<Rigidbody*> out;
        for (auto& p : list) out.push_back(p.get());
        return out;
    }
};

TEST_F(BreakablesTest, ACoinBoxBreaksAboveSixSquaredMetresPerSecondFromAnyLayerButTen) {
    LoadMainForCoins();
    LoadLevelIndex(3);
    // The limit is on the squared speed and is strict: 6.0 does not break the box, 6.01 does, and
    // 3 m/s gives 9. Layer 10 is refused at any speed tried here, even at 100 m/s.
    const struct {
        const char* what;
        float sqr;
        int layer;
        bool breaks;
    } cases[] = {
        {"exactly 6.0", 6.0f, 0, false},
        {"6.01", 6.01f, 0, true},
        {"layer 10 at 100 m/s", 10000, 10, false},
        {"a grabbable at 3 m/s", 9, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = Box();
        auto* box = o->GetComponent<BreakableBox>();
        // Must be copied before the hit, since the box and its childRBs no longer exist after the
        // frame below.
        std::vector<Rigidbody*> pieces = Pieces(box->childRBs);
        Ref<SceneObject> alive(o);
        box->OnCollisionEnter(Hit(VelocityWithSqr(c.sqr), c.layer));
        // Read before Frames(1), while the box component still exists.
        EXPECT_EQ(box->isExploding, c.breaks);
        Frames(1);
        EXPECT_EQ(alive.get() == nullptr, c.breaks) << "the intact box goes at the end of the frame of its break";
        for (Rigidbody* p : pieces) {
            // One expectation serves both outcomes: released pieces are active, while those of an
            // unbroken box are still inactive and under it.
            EXPECT_EQ(p->object().activeSelf(), c.breaks);
            EXPECT_EQ(p->transform().parent() == nullptr, c.breaks) << "pieces are top-level once released";
        }
        // An unbroken box takes its pieces with it as its children. After a break they have no
        // parent, so each must be destroyed by itself.
        if (alive) world.DestroyImmediate(o);
        for (Rigidbody* p : pieces)
            if (c.breaks) world.DestroyImmediate(&p->object());
    }
}

TEST_F(BreakablesTest, ABoxSpillsItsCoinsTimesTheMultiplierAndBreaksOnceForTwoContactsInAStep) {
    LoadMainForCoins();
    LoadLevelIndex(3);
    const struct {
        int minCoins, maxCoins, multiplier, coins;
    } cases[] = {{3, 3, 1, 3}, {3, 3, 4, 12}, {0, 0, 1, 0}, {0, 0, 4, 0}};
    // The spill is the drawn count times the multiplier: 3 to 3 coins at 4 make 12, and 0 to 0
    // stays 0 whatever the multiplier.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minCoins << ".." << c.maxCoins << " x" << c.multiplier);
        CurrentLevel().coinsMultiplier = c.multiplier;
        // The trace keeps the lines of earlier cases, so the break is checked as one line more
        // than before.
        const size_t breaks = TraceOf("box_broken").size();
        auto* box = Box(c.minCoins, c.maxCoins)->GetComponent<BreakableBox>();
        box->OnCollisionEnter(Hit({5, 0, 0}));
        // Arrives before any frame has run, while the box still exists. A second spill would show
        // as 24 coins instead of 12 in the case with multiplier 4.
        box->OnCollisionEnter(Hit({0, -7, 0}));
        EXPECT_EQ(CountOf(world), c.coins);
        Frames(1);
        std::vector<json> broken = TraceOf("box_broken");
        // Guards back() below and proves that the two contacts wrote a single line.
        ASSERT_EQ(broken.size(), breaks + 1);
        // The fallback of -1 matches no expected count, so a missing field fails the check instead
        // of passing as 0.
        EXPECT_EQ(broken.back().value("coins", -1), c.coins);
        EXPECT_EQ(broken.back().value("pieces", -1), 2);
        Step(3);  // the coins cash in
        // Also clears the way for the next case, whose count would otherwise include these coins.
        EXPECT_EQ(CountOf(world), 0);
    }
}

TEST_F(BreakablesTest, AFracturedBreakableFiltersByLayerAndRaisesOnBreakOnce) {
    // The layer is given by name in the data and met by number in the cases: 20 is the layer named
    // "Grabable". The second set of data leaves the filter out, which lets a hit from layer 9
    // through.
    json onlyGrabable = {{"type", "FracturedBreakable"}, {"layersThatCanBreakThis", {"Grabable"}}};
    json everyLayer = {{"type", "FracturedBreakable"}};
    const struct {
        const char* what;
        json data;
        int layer;
        float speed;
        bool breaks;
    } cases[] = {
        {"outside the set, very fast", onlyGrabable, 0, 50, false},
        {"in the set", onlyGrabable, 20, 2, true},
        {"every layer by default", everyLayer, 9, 2, true},
        {"at the default 1 m/s", everyLayer, 9, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = Breakable("Urn", c.data);
        auto* urn = o->GetComponent<FracturedBreakable>();
        int raised = 0;
        urn->onBreak.AddListener([&] { ++raised; });
        // Two equal hits before a frame passes: the second finds the urn already broken and must
        // not raise onBreak again, so the counter ends at 1 and not 2. At exactly 1 m/s neither
        // hit breaks it, as the limit is strict.
        urn->OnCollisionEnter(Hit({0, 0, c.speed}, c.layer));
        urn->OnCollisionEnter(Hit({0, 0, c.speed}, c.layer));
        EXPECT_EQ(urn->isBroken, c.breaks);
        EXPECT_EQ(raised, c.breaks ? 1 : 0);
        Frames(1);
        if (!c.breaks) world.DestroyImmediate(o);
    }
}

TEST_F(BreakablesTest, TheImpulseRadiusIsTheLargestSideOfTheOwnColliderOrOneWithAWarning) {
    SceneObject* withCollider = Breakable("Urn", {{"type", "FracturedBreakable"}});
    EXPECT_FLOAT_EQ(withCollider->GetComponent<FracturedBreakable>()->explosionRadius(), 3);
    // Checked before the second object is made, so the single warning expected below can only come
    // from the one without a collider.
    EXPECT_TRUE(warnings.empty());
    SceneObject* without = Breakable("Bare", {{"type", "FracturedBreakable"}}, json::array(), false);
    EXPECT_FLOAT_EQ(without->GetComponent<FracturedBreakable>()->explosionRadius(), 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "There was no Collider on this Breakable, explosion radius defaulted to 1");
}

TEST_F(BreakablesTest, PiecesInsideTheRadiusGainOneSpeedWhateverTheirMassAndPiecesBeyondItNone) {
    // The pieces sit apart, out of each other's way; the contact is at the origin, radius 3.
    json pieces = {Piece("Light", {0, 0, 1.5f}, 0.1f), Piece("Heavy", {0, 0, -1.5f}, 1.0f),
                   Piece("Far", {0, 0, 6.0f}, 0.2f)};
    SceneObject* o = Breakable("Urn", {{"type", "FracturedBreakable"}, {"forceModifier", 2}}, pieces);
    auto* urn = o->GetComponent<FracturedBreakable>();
    // Holds P0, P1, Light, Heavy and Far in that order. The first two are destroyed next, because
    // they lie close to the contact point and would get in the way of the measured ones; their
    // pointers must not be used afterwards.
    std::vector<Rigidbody*> all = Pieces(urn->childRBs);
    world.DestroyImmediate(&all[0]->object());  // only the three spread pieces
    world.DestroyImmediate(&all[1]->object());
    Frames(1);
    // The speed of 4 is well above the default limit of 1, and the contact at the origin puts
    // Light and Heavy 1.5 away, inside the radius of 3, and Far 6 away, outside it.
    urn->OnCollisionEnter(Hit({0, 0, 4}, 0, {0, 0, 0}));
    Frames(1);
    Rigidbody* light = all[2];
    Rigidbody* heavy = all[3];
    Rigidbody* far = all[4];
    // Leaves the height out, since gravity has already acted on the pieces during the frame.
    auto flat = [](Vec3 v) { return Vec3{v.x, 0, v.z}.Length(); };
    EXPECT_GT(flat(light->velocity()), 1.0f);
    // The masses are 0.1 and 1.0, so an equal impulse would make the light piece ten times as
    // fast. Speeds within 5 percent of each other show that mass plays no part.
    EXPECT_NEAR(flat(light->velocity()), flat(heavy->velocity()), 0.05f * flat(light->velocity()));
    EXPECT_FLOAT_EQ(flat(far->velocity()), 0) << "beyond the radius only gravity moves a piece";
    // Distance only decides the push: a piece beyond the radius is still switched on and released
    // from its parent.
    EXPECT_TRUE(far->object().activeSelf());
    EXPECT_EQ(far->transform().parent(), nullptr);
}

TEST_F(BreakablesTest, AFirstCollisionTriggererFiresOnceOnTheFirstHardTouchOfItsLayers) {
    SceneObject* o = world.CreateObject("Trigger");
    o->SetActive(false);  // awake once its fields are set
    auto* t = o->AddComponent<FirstCollisionTriggerer>();
    t->minimumTriggerVelocity = 2;
    // A set is a bit mask with one bit for each layer, so this one holds layer 20 alone.
    t->layersThatCanTriggerThis = LayerSet{1u << 20};
    o->SetActive(true);
    int fired = 0;
    t->onFirstCollision.AddListener([&] { ++fired; });
    // The speed is far over the limit of 2, so only the layer can be the reason that nothing
    // fires.
    t->OnCollisionEnter(Hit({0, 50, 0}, 0));  // another layer
    EXPECT_EQ(fired, 0);
    t->OnCollisionEnter(Hit({0, 2, 0}, 20));  // soft: exactly the threshold
    EXPECT_EQ(fired, 0);
    // A touch that is too soft does not use up the single firing; the next hard one still counts.
    EXPECT_FALSE(t->hasCollided);
    // 2.5 is over the limit and fires. The harder touch after it finds hasCollided set and must
    // add nothing.
    t->OnCollisionEnter(Hit({0, 2.5f, 0}, 20));
    t->OnCollisionEnter(Hit({0, 9, 0}, 20));
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(t->hasCollided);
}

TEST_F(BreakablesTest, APieceLiesThreeToFiveSecondsThenDropsThroughTheFloorAndIsGoneASecondLater) {
    // Box() takes no extra pieces, so the box is built directly and its coin is set by hand. The
    // piece with the Chunk component is the third, hence back() below.
    SceneObject* o = Breakable("Box", BoxData(0, 0), {Piece("Chunk", {0, 0, 0}, 0.2f, true)});
    o->GetComponent<BreakableBox>()->coinToSpawn = CoinTemplate();
    auto* box = o->GetComponent<BreakableBox>();
    Rigidbody* chunk = box->childRBs.back().get();
    // Tells when the piece has been destroyed; the plain pointers `chunk` and `own` cannot, and
    // must not be followed once it is empty.
    Ref<SceneObject> piece(&chunk->object());
    Collider* own = chunk->object().GetComponent<Collider>();
    box->OnCollisionEnter(Hit({9, 0, 0}));
    const double broke = Now();
    // Stops just short of the earliest moment of 3 s, when the collider must still be on.
    Step(2.95f);
    EXPECT_TRUE(own->enabled());
    ASSERT_TRUE(RunUntil([&] { return !own->enabled(); }, 200));
    const double off = Now() - broke;
    EXPECT_GE(off, 3 - 0.05);
    EXPECT_LE(off, 5 + 0.05);
    EXPECT_TRUE(piece);
    ASSERT_TRUE(RunUntil([&] { return !piece; }, 100));
    // `off` counts from the break to the collider going off, so taking it away as well leaves the
    // time of the fall, 1 s give or take 0.05.
    EXPECT_NEAR(Now() - broke - off, 1, 0.05);
}

TEST_F(BreakablesTest, AThrownBodyBreaksABoxThroughThePhysics) {
    LoadMainForCoins();
    LoadLevelIndex(3);
    SceneObject* o = Box(2, 2);
    // Breakable() makes the body kinematic; here it takes part as an ordinary one. Without gravity
    // on either body both stay on one line. The ball's front starts at x = -2.7 and the box's face
    // is at -0.5, so at 8 m/s they meet after about 0.28 s, with a squared speed of 64 against the
    // limit of 6.
    o->GetComponent<Rigidbody>()->isKinematic = false;
    o->GetComponent<Rigidbody>()->useGravity = false;
    SceneObject* ball = world.CreateObject("Ball");
    ball->transform.SetPosition({-3, 0, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* body = ball->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->SetVelocity({8, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return !TraceOf("box_broken").empty(); }, 120));
    EXPECT_EQ(TraceOf("box_broken").front().value("by", ""), "Ball");
    EXPECT_EQ(CountOf(world), 2);
}

TEST_F(BreakablesTest, BreakablesWithBrokenPiecesOrCoinCountsAreRefusedNamingTheFileAndTheField) {
    // Several cases are built on one another, each mending the fault of the one before so that
    // loading gets as far as the next: first a piece without a body, then one with a body but
    // active, then an inactive one with impossible coin counts.
    json noBody = {
        {"name", "Box"}, {"components", {BoxData(0, 0)}}, {"children", {{{"name", "P0"}, {"active", false}}}}};
    noBody["components"][0]["childRBs"] = {{{"ref", "P0"}}};
    json active = noBody;
    // Replacing the whole child also drops its "active": false, and an object without that key
    // starts active.
    active["children"][0] = {{"name", "P0"}, {"components", {{{"type", "Rigidbody"}}}}};
    json outside = {{"name", "Root"},
                    {"children",
                     {{{"name", "Box"}, {"components", {BoxData(0, 0)}}},
                      {{"name", "P0"}, {"active", false}, {"components", {{{"type", "Rigidbody"}}}}}}}};
    // P0 is a sibling of the box under Root, so the object exists in the same template but is not
    // below the box.
    outside["children"][0]["components"][0]["childRBs"] = {{{"ref", "P0"}}};
    json coins = active;
    coins["children"][0]["active"] = false;
    // At least 4 and at most 2 leave no count to draw.
    coins["components"][0]["minCoins"] = 4;
    coins["components"][0]["maxCoins"] = 2;
    json urn = {{"name", "Urn"},
                {"components",
                 {{{"type", "FracturedBreakable"}, {"minimumBreakingVelocity", 0}, {"childRBs", json::array()}}}}};
    const struct {
        const char* what;
        json root;
        const char* expected;
    } cases[] = {
        {"a piece without a rigid body", noBody, "childRBs"},
        {"a piece active before the break", active, "inactive"},
        {"a piece that is no child of the box", outside, "child object"},
        {"more fewest coins than most", coins, "minCoins"},
        {"a breaking speed below 0.1", urn, "minimumBreakingVelocity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built by hand so that the path in the messages is known and the errors come back in a
        // list that the test can read.
        auto t = std::make_shared<Template>(assets, "templates/bad", "templates/bad.json",
                                            std::make_shared<json>(json{{"root", c.root}}));
        std::vector<std::string> errors;
        SceneObject* copy = InstantiateInto(world, *t, nullptr, nullptr, &errors);
        EXPECT_EQ(copy, nullptr);
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("templates/bad.json"), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
    }
}
