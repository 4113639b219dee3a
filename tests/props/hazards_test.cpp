// The traps and moving scenery on the game's test board (templates/hazards/test_board), run
// headless with the game's physics and layers: stand-in bodies tagged as the characters are
// moved onto buttons and tiles, dropped into the collector, and the run is read back from the
// objects and the trace. Also the data a level designer can get wrong, refused at load.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "anim/base/quat.h"
#include "app/app.h"
#include "app/game_run.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/renderer.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/null_haptics.h"
#include "platform/store/settings_store.h"
#include "props/button.h"
#include "props/cloud.h"
#include "props/falling_tile.h"
#include "props/object_collector.h"
#include "props/piston.h"
#include "support/test_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr float kDt = 1.0f / 60.0f;
// Where the hazards stand on the test board (board space, the board spawned at the origin).
const Vec3 kPushButton{4, 0, -1};
const Vec3 kSwingButton{10, 0, -1.5};
const Vec3 kCollector{10, 0, 3.5};
// FallingTile0 stands here and the next ones follow 2 m apart along x, so FallingTile2 is at x =
// 9.
const Vec3 kFirstTile{5, 0, 7.5};

class HazardsTest : public ::testing::Test {
protected:
    // The session is given plain pointers to the store, the ads and the haptics, so they are
    // declared ahead of it and outlive it. The trace path is built from dir, which therefore has
    // to come before it.
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    NullHaptics haptics;
    TestDir dir;
    std::string tracePath = dir.File("run.trace");
    std::unique_ptr<GameRun> session;
    SceneObject* board = nullptr;

    // A fatal assertion here makes the test body be skipped, so the tests can use session and
    // board without checking them again. The services are handed over before the session is asked
    // whether it is ok.
    void SetUp() override {
        Log::SetEcho(false);
        RegisterAllTypes();
        GameRunConfig config;
        config.assets = GAME_ASSETS_DIR;
        config.trace = tracePath;
        session = std::make_unique<GameRun>(config);
        session->UseServices(store.get(), &ads, &haptics);
        ASSERT_TRUE(session->ok()) << session->error();
        board = Spawn("templates/hazards/test_board", Vec3{});
        ASSERT_NE(board, nullptr);
    }
    void TearDown() override {
        // The session ends while the log echo is still off, so its shutdown does not write into
        // the test output.
        session.reset();
        Log::SetEcho(true);
    }

    World& world() { return session->world(); }
    double Now() { return world().time().time; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Frame(kDt);
    }
    /// Frames until `seconds` more of game time have passed.
    void Step(double seconds) {
        // The small allowance absorbs rounding in the summed frame times: without it a step of 36
        // frames whose sum lands a hair short would run a 37th. A step can overshoot by up to
        // about one frame, which the time tolerances below leave room for.
        const double until = Now() + seconds - 1e-6;
        while (Now() < until) session->Frame(kDt);
    }
    // A template that cannot be loaded gives a test failure and null, and each error from building
    // the objects becomes a failure of its own, so a broken template is reported where it is
    // spawned.
    SceneObject* Spawn(const std::string& name, Vec3 at) {
        std::string error;
        auto t = session->assets().LoadTemplate(name, error);
        if (!t) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        std::vector<std::string> errors;
        SpawnPose pose{at, Quat::Identity()};
        SceneObject* o = InstantiateInto(world(), *t, nullptr, &pose, &errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        return o;
    }
    SceneObject& OnBoard(const std::string& path) {
        Transform* t = board->transform.Find(path);
        EXPECT_NE(t, nullptr) << path;
        // The expectation above does not stop the test, so a missing path falls back to the board
        // itself to keep the returned reference valid.
        return t ? t->object() : *board;
    }
    template <class T>
    T& On(const std::string& path) {
        T* c = OnBoard(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    /// A capsule of a character's size standing at `at`: kinematic (placed by the test) or
    /// simulated (falls, is shoved).
    SceneObject* StandIn(const std::string& tag, Vec3 at, bool kinematic, const std::string& layer = "Controller") {
        SceneObject* o = world().CreateObject("StandIn_" + tag);
        o->SetTag(tag);
        o->SetLayer(world().NameToLayer(layer));
        o->transform.SetPosition(at);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        // With rotation frozen the capsule stays upright when it falls or is shoved, so its
        // position alone tells where the character is.
        rb->constraints = kFreezeRotation;
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = 0.35f;
        c->height = 1.7f;
        // Half the height of 1.7 m, which puts the object's origin at the feet: a body standing on
        // the floor reads y near 0.
        c->center = {0, 0.85f, 0};
        return o;
    }
    /// A loose 0.5 m box on `layer`, under `parent` when given.
    SceneObject* Box(const std::string& name, Vec3 at, int layer, SceneObject* parent = nullptr) {
        SceneObject* o = world().CreateObject(name, parent);
        o->SetLayer(layer);
        o->transform.SetPosition(at);
        o->AddComponent<Rigidbody>();
        o->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        return o;
    }
    // Reads the whole file again at each call, so it sees what has been written up to now, in
    // order, with the newest line last. A line that does not parse is skipped without an
    // exception.
    std::vector<json> TraceOf(const std::string& type) const {
        std::vector<json> out;
        std::ifstream in(tracePath);
        std::string line;
        while (std::getline(in, line)) {
            json j = json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("type", "") == type) out.push_back(j);
        }
        return out;
    }
};

// ---- buttons --------------------------------------------------------------------------------

TEST_F(HazardsTest, APushTrapReachesItsOffsetWithinItsDurationReturnsAndReArmsAfterTheCycle) {
    auto& button = On<Tamber::Button>("Hazards/PushTrap/Button");
    button.duration = 1;
    button.pushMovement = {0, 0, 3};
    SceneObject& ram = OnBoard("Hazards/PushTrap/Ram");
    const Vec3 origin = ram.transform.position();
    // Starts 4 m off the button and is moved onto it after two frames, so the press is a real
    // entry and not a body that was there from the beginning.
    SceneObject* player = StandIn("Player", kPushButton + Vec3{0, 0.05f, -4}, true);
    Frames(2);
    player->transform.SetPosition(kPushButton + Vec3{0, 0.05f, 0});
    // The entry is noticed only when frames run, so up to ten are allowed, stopping at the first
    // one that disarms the button.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 10 && button.canActivate; ++i) Frames(1);
        return !button.canActivate;
    }()) << "the player on the button sets the trap off";
    // The cycle is timed from the moment the trap itself reported, not from the moment the player
    // was moved, so the wait before the press was noticed does not count.
    const double fired = TraceOf("trap_fired").at(0).value("time", 0.0);

    // Sampled every frame over the cycle: when the ram is all the way out, when it is home
    // again, when the button re-arms.
    double reached = -1, home = -1, rearmed = -1;
    float furthest = 0;
    while (Now() < fired + 2.5) {
        Frames(1);
        const float dz = ram.transform.position().z - origin.z;
        furthest = std::max(furthest, dz);
        if (reached < 0 && dz > 3 - 1e-3f) reached = Now() - fired;
        // The ram is at its origin before the push as well, so being home counts only after the
        // full offset has been reached.
        if (reached >= 0 && home < 0 && std::fabs(dz) < 1e-3f) home = Now() - fired;
        if (rearmed < 0 && button.canActivate) rearmed = Now() - fired;
        EXPECT_NEAR(ram.transform.position().x, origin.x, 1e-4f) << "the push moves along its offset only";
    }
    EXPECT_NEAR(furthest, 3, 1e-3f) << "the push stops at the offset";
    const struct {
        const char* what;
        double at, expected;
    } rows[] = {{"out at 3 m", reached, 1.0}, {"back home", home, 1.75}, {"armed again", rearmed, 2.05}};
    // For a push of 1 s the ram is out at 1.0 s, needs 0.75 s to come back and the button arms 0.3
    // s later, at 2.05 s. The loop runs to 2.5 s so that all three are seen; one that never
    // happened stays at -1 and fails here.
    for (auto& r : rows) EXPECT_NEAR(r.at, r.expected, 0.05) << r.what;
    // Tighter than the row above, which would let the push take 1.05 s: the limit here is 1.03 s,
    // about two frames late.
    EXPECT_LE(reached, 1.0 + 0.03) << "within the first second";
}

TEST_F(HazardsTest, StepsOnAButtonDuringItsCycleDoNothingAndOneAfterItSetsItOffAgain) {
    auto& button = On<Tamber::Button>("Hazards/PushTrap/Button");
    button.duration = 1;
    SceneObject* player = StandIn("Player", kPushButton + Vec3{0, 0.05f, -4}, true);
    Frames(2);
    const Vec3 off = kPushButton + Vec3{0, 0.05f, -4}, on = kPushButton + Vec3{0, 0.05f, 0};
    // Leaves the button before stepping on it, so each call makes a new entry. It takes six
    // frames, 0.1 s, which the waits have to count in.
    auto stepOn = [&] {
        player->transform.SetPosition(off);
        Frames(3);
        player->transform.SetPosition(on);
        Frames(3);
    };
    stepOn();
    ASSERT_EQ(TraceOf("trap_fired").size(), 1u);
    // The six frames taken off are those of the next stepOn, so that press ends near 1.9 s, still
    // ahead of the 2.05 s at which the button re-arms.
    Step(1.9 - 6 * kDt);  // 1.9 s into the 2.05 s cycle
    stepOn();
    EXPECT_EQ(TraceOf("trap_fired").size(), 1u) << "pressed again before it re-armed";
    Step(0.3);
    // The player has been standing on the button since the last press, through the re-arming. That
    // it is still armed shows that standing there does not fire it; the next stepOn must leave and
    // enter again.
    ASSERT_TRUE(button.canActivate);
    EXPECT_EQ(TraceOf("trap_rearmed").size(), 1u);
    stepOn();
    EXPECT_EQ(TraceOf("trap_fired").size(), 2u) << "pressed again once re-armed";
}

TEST_F(HazardsTest, OnlyAColliderTaggedPlayerPressesAButton) {
    const struct {
        const char* tag;
        bool fires;
    } cases[] = {{"Player", true}, {"EnemyRoot", false}, {"PlayerBack", false}, {"Untagged", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.tag);
        auto& button = On<Tamber::Button>("Hazards/PushTrap/Button");
        // The cases share one button and one trace, so a case is judged by the lines it adds.
        const size_t before = TraceOf("trap_fired").size();
        SceneObject* body = StandIn(c.tag, kPushButton + Vec3{0, 0.05f, -4}, true);
        Frames(2);
        body->transform.SetPosition(kPushButton + Vec3{0, 0.05f, 0});
        Frames(5);
        EXPECT_EQ(TraceOf("trap_fired").size(), before + (c.fires ? 1 : 0));
        // Five frames after the press a fired button is still in its cycle and disarmed. The cases
        // after the player's also rely on the button having re-armed, which is why the wait at the
        // end of the loop matters.
        EXPECT_EQ(button.canActivate, !c.fires);
        world().Destroy(body);
        Step(2.5);  // whatever ran is over
    }
}

TEST_F(HazardsTest, EachTrapReachesItsTargetShowsItsStateOnTheCapAndGoesBack) {
    struct Case {
        const char* trap;
        const char* pusher;
        Vec3 button;
    };
    for (const Case& c : {Case{"PushTrap", "Ram", kPushButton}, Case{"SwingTrap", "Arm", kSwingButton}}) {
        SCOPED_TRACE(c.trap);
        auto& button = On<Tamber::Button>(std::string("Hazards/") + c.trap + "/Button");
        SceneObject& pusher = OnBoard(std::string("Hazards/") + c.trap + "/" + c.pusher);
        Renderer& cap = On<Renderer>(std::string("Hazards/") + c.trap + "/Button/Cap");
        const Vec3 origin = pusher.transform.position();
        // Kept besides the position because the swing turns its arm: both must be back at the end,
        // whichever kind of trap it was.
        const Quat turn = pusher.transform.localRotation();
        const std::string armed = cap.sharedMaterial()->name();
        const float capY = cap.transform().position().y;
        SceneObject* player = StandIn("Player", c.button + Vec3{0, 0.05f, -4}, true);
        Frames(2);
        player->transform.SetPosition(c.button + Vec3{0, 0.05f, 0});
        // Six frames are 0.1 s, twice the 0.05 s the cap needs to sink, and the button is still in
        // its cycle, so the used material shows.
        Frames(6);
        EXPECT_NEAR(cap.transform().position().y, capY - 0.07f, 1e-4f) << "the cap sinks 7 cm in 0.05 s";
        EXPECT_EQ(cap.sharedMaterial()->name(), "button_used");
        // Closest approach to the target over the push or swing.
        float closest = 1e9f;
        // Runs to 0.1 s past the end of the stroke, counted from the newest firing, because the
        // trace already holds the first trap's line when the second is tested.
        while (Now() < TraceOf("trap_fired").back().value("time", 0.0) + button.duration + 0.1) {
            Frames(1);
            // The smallest distance is kept because the pusher turns back as soon as it arrives
            // and a single late sample could miss the target. It is in metres for a push and in
            // degrees for a swing, hence the two limits below.
            closest = std::min(closest,
                               button.type == Tamber::Button::Type::Push
                                   ? (pusher.transform.position() - (origin + button.pushMovement)).Length()
                                   // The swing's target is absolute: the arm ends turned to
                                   // pushRotation itself.
                                   : Quat::Angle(pusher.transform.localRotation(), Quat::Euler(button.pushRotation)));
        }
        // Within the last frame's step: 1 cm, half a degree.
        EXPECT_LT(closest, button.type == Tamber::Button::Type::Push ? 0.01f : 0.5f);
        // Ends 1.3 s after the stroke. In the push test above the way from fully out to armed
        // again took 0.75 + 0.3 = 1.05 s.
        Step(1.2);
        EXPECT_NEAR((pusher.transform.position() - origin).Length(), 0, 1e-3f);
        EXPECT_LT(Quat::Angle(pusher.transform.localRotation(), turn), 0.01f);
        EXPECT_TRUE(button.canActivate);
        EXPECT_NEAR(cap.transform().position().y, capY, 1e-4f);
        EXPECT_EQ(cap.sharedMaterial()->name(), armed);
        world().Destroy(player);
        Frames(1);
    }
}

TEST_F(HazardsTest, APushTrapShovesAnEnemyStandingInItsWay) {
    // Simulated, so that the ram can move it. It stands 0.9 m from the button's centre, more than
    // the 0.7 m of two capsule radii, so the player appearing on the button does not push it
    // aside.
    SceneObject* enemy = StandIn("EnemyRoot", kPushButton + Vec3{0.9f, 0.05f, 0}, false, "Grabable");
    SceneObject* player = StandIn("Player", kPushButton + Vec3{0, 0.05f, -4}, true);
    // Half a second for the enemy to settle on the floor before its x is taken as the starting
    // point.
    Frames(30);
    const float before = enemy->transform.position().x;
    player->transform.SetPosition(kPushButton + Vec3{0, 0.05f, 0});
    Step(1);
    // This test leaves the template's own offset in place, which runs along x; the 3 m along z of
    // the first test was set there by hand.
    EXPECT_GT(enemy->transform.position().x, before + 3) << "shoved along the push";
    EXPECT_NEAR(enemy->transform.position().z, kPushButton.z, 1.0f) << "straight along it";
}

// ---- pistons --------------------------------------------------------------------------------

TEST_F(HazardsTest, APistonHoldsStillForItsDelayAndAPistonWithoutOneNeverReceivesItsSpeed) {
    // A delay of 0.5 s holds the animator at 0 and then gives it the piston's speed of 3. With a
    // delay of 0 or below the animator stays at 1, the speed of 3 is not passed on and no pumping
    // line is written.
    const struct {
        float delay, speed;
        float before, after;  // the animator's "speed" 0.2 s in, and 0.6 s in
        size_t pumping;       // "piston_pumping" lines
    } cases[] = {{0.5f, 3, 0, 3, 1}, {0, 3, 1, 1, 0}, {-1, 3, 1, 1, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay);
        SceneObject* o = Spawn("templates/hazards/piston", Vec3{0, 0, 20});
        ASSERT_NE(o, nullptr);
        auto* piston = o->GetComponent<Piston>();
        // Set between the spawn and the first frame, the frame on which the piston finds its
        // animator, so the delay is in place before the piston starts.
        piston->delay = c.delay;
        piston->speed = c.speed;
        const size_t before = TraceOf("piston_pumping").size();
        Frames(1);
        Animator* animator = o->GetComponentInChildren<Animator>();
        ASSERT_EQ(piston->animator.get(), animator) << "found on the first frame";
        Step(0.2);
        EXPECT_FLOAT_EQ(animator->GetFloat("speed"), c.before);
        // Counting the first frame, about 0.62 s have passed here, beyond the 0.5 s delay.
        Step(0.4);
        EXPECT_FLOAT_EQ(animator->GetFloat("speed"), c.after);
        EXPECT_EQ(TraceOf("piston_pumping").size(), before + c.pumping);
        world().Destroy(o);
    }
}

// ---- falling tiles --------------------------------------------------------------------------

TEST_F(HazardsTest, ATileSteppedOnWobblesThenFallsWithWhoStandsOnItAndGoes) {
    const struct {
        const char* tag;
        bool falls;
    } cases[] = {{"Player", true}, {"EnemyRoot", true}, {"Untagged", false}};
    // Each case has a tile of its own, since a tile that falls is destroyed. The untagged case
    // comes last, so the two wobbles of the cases before it are the full count it expects.
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto& c = cases[i];
        SCOPED_TRACE(c.tag);
        const std::string path = "Hazards/FallingTile" + std::to_string(i);
        auto& tile = On<FallingTile>(path);
        SceneObject& slab = OnBoard(path + "/Tile");
        const Vec3 at = kFirstTile + Vec3{2.0f * static_cast<float>(i), 0, 0};
        // Simulated and not placed, so that it can drop with the tile once nothing holds it up.
        SceneObject* body = StandIn(c.tag, at + Vec3{0, 0.05f, 0}, false);
        Frames(3);
        ASSERT_NE(tile.animator.get(), nullptr);
        ASSERT_NE(tile.rb.get(), nullptr);
        if (!c.falls) {
            // Longer than the wobble of the other cases, so a tile that had been set off would
            // have let go by now.
            Step(3);
            EXPECT_TRUE(tile.rb->isKinematic);
            EXPECT_NEAR(body->transform.position().y, 0, 0.06f) << "stands on the resting tile";
            EXPECT_TRUE(TraceOf("tile_wobble").size() == i) << "nobody else set a tile off";
            continue;
        }
        EXPECT_FLOAT_EQ(tile.animator->GetFloat("speed"), 0.8f) << "the wobble plays";
        EXPECT_EQ(tile.triggerCollider.get(), nullptr) << "the trigger goes: the tile reacts once";
        // With the three frames before it this is 1.45 s after the body was placed, and the next
        // step ends at 1.65 s: the tile has to let go between the two.
        Step(1.4);
        EXPECT_TRUE(tile.rb->isKinematic) << "still resting while it wobbles";
        EXPECT_NEAR(body->transform.position().y, 0, 0.08f);
        Step(0.2);
        EXPECT_FALSE(tile.rb->isKinematic);
        EXPECT_FALSE(tile.animator->enabled());
        // While the tile rests, the ground collider carries whoever stands on it. At the fall it
        // goes off and the slab's own collider comes on, so the body loses its support and the
        // slab is solid as it drops.
        EXPECT_FALSE(tile.groundCollider->enabled());
        EXPECT_TRUE(tile.tileCollider->enabled());
        Step(1.5);
        EXPECT_LT(slab.transform.position().y, -3) << "the tile drops away";
        EXPECT_LT(body->transform.position().y, -3) << "and who stood on it drops too";
        const size_t gone = TraceOf("tile_gone").size();
        // The fall began at most 0.2 s before the 1.5 s step, so 4.0 to 4.2 s have passed since
        // then. After this step the tile is destroyed and the references tile and slab must not be
        // used; the check goes through the path instead.
        Step(2.5);
        EXPECT_EQ(TraceOf("tile_gone").size(), gone + 1) << "destroyed 4 s after the fall";
        EXPECT_EQ(board->transform.Find(path), nullptr);
        world().Destroy(body);
    }
    EXPECT_EQ(TraceOf("tile_fall").size(), 2u);
}

// ---- collectors -----------------------------------------------------------------------------

TEST_F(HazardsTest, ACollectorDeletesWhatEntersOnItsLayersOnlyAndNotTheRoot) {
    auto& collector = On<ObjectCollector>("Hazards/Collector");
    const int grabable = world().NameToLayer("Grabable"), transit = world().NameToLayer("Transit");
    ASSERT_TRUE(collector.objectsToDestroyMask.Contains(0)) << "the template collects the layer Default";
    // A mask has one bit per layer. The two-layer mask must take boxes of both its layers and
    // leave one on Default, while the template's own mask takes Default and leaves Grabable, so
    // the mask replaces the default set and does not add to it.
    const struct {
        const char* name;
        uint32_t mask;  // 0: the template's own
        int layer;
        bool deleted;
    } cases[] = {
        {"default_box", 0, 0, true},
        {"grabable_box", 0, grabable, false},
        {"grabable_box_when_asked", (1u << grabable) | (1u << transit), grabable, true},
        {"transit_box_when_asked", (1u << grabable) | (1u << transit), transit, true},
        {"default_box_when_not_asked", (1u << grabable) | (1u << transit), 0, false},
    };
    // Saved before the loop, which overwrites the collector's mask, so a case with mask 0 gets the
    // template's set whatever ran before it.
    const LayerSet own = collector.objectsToDestroyMask;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        collector.objectsToDestroyMask = c.mask ? LayerSet{c.mask} : own;
        // The box hangs under a root that the collector must leave alone.
        SceneObject* root = world().CreateObject(std::string("Root_") + c.name);
        // Let go 2.5 m above the collector, so it enters by falling within the 1.5 s that follow.
        SceneObject* box = Box(c.name, kCollector + Vec3{0, 2.5f, 0}, c.layer, root);
        // These references turn empty when their object is destroyed, so they can still be tested
        // after a deletion where a plain pointer could not.
        Ref<SceneObject> boxRef = box, rootRef = root;
        Step(1.5);
        EXPECT_EQ(!boxRef, c.deleted);
        EXPECT_TRUE(rootRef) << "the root of what entered stays";
        std::vector<json> deleted = TraceOf("collector_deleted");
        // The box names differ from case to case, so the last line left by an earlier case does
        // not pass for a deletion in this one.
        EXPECT_EQ(!deleted.empty() && deleted.back().value("object", "") == c.name, c.deleted);
        world().Destroy(root);
        Frames(1);
    }
}

// ---- clouds ---------------------------------------------------------------------------------

TEST_F(HazardsTest, ACloudWrapsToTheFarSideOnlyOnceItsMoveEndsBelowMinus30) {
    // Frames of 1/16 s and speeds of whole sixteenths: every move is exact in floats.
    const struct {
        float x, speed, expectedX;
    } cases[] = {
        {-29.5f, 8, -30},     // ends at exactly -30: not below, stays
        {-29.5f, 8.5f, 120},  // ends just below -30: wraps in the same frame
        {-30, 0, -30},        // resting at -30
        {-35, 0, 120},        // placed beyond the band: wraps on its first frame
        {121, 16, 120},       // drifting in from beyond the far side
        {10, -16, 11},        // a negative speed would drift the other way (refused in data)
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", speed " << c.speed);
        SceneObject* o = world().CreateObject("Cloud");
        o->transform.SetPosition({c.x, -30, 12});
        auto* cloud = o->AddComponent<Cloud>();
        cloud->moveSpeed = c.speed;
        // One frame moves the cloud by speed / 16 towards lower x and then checks the band: -29.5
        // - 8 / 16 is exactly -30 and stays, -29.5 - 8.5 / 16 is -30.03125 and goes to 120. 1/60
        // has no exact binary form, so the usual frame could not be compared for equality.
        session->Frame(1.0f / 16);
        EXPECT_EQ(o->transform.position().x, c.expectedX);
        // Height and depth must come through untouched, also on a wrap, which sets x alone.
        EXPECT_EQ(o->transform.position().y, -30);
        EXPECT_EQ(o->transform.position().z, 12);
        world().Destroy(o);
    }
}

// ---- data refused at load -------------------------------------------------------------------

/// A folder of asset files for one test.
class TempAssets {
public:
    // File names may contain folders, such as templates/x.json, so the parent folders are made
    // first. The files are not removed here; the caller chooses a root inside its own test folder.
    TempAssets(const fs::path& root, const std::map<std::string, std::string>& files) : root_(root.string()) {
        for (auto& [name, text] : files) {
            fs::path p = fs::path(root_) / name;
            fs::create_directories(p.parent_path());
            // The stream is a temporary, closed at the end of the statement, so the text is on
            // disk before a database opens the folder.
            std::ofstream(p) << text;
        }
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

TEST_F(HazardsTest, HazardsWithoutTheirPartsAreRefusedNamingFileAndField) {
    const std::string cap = R"({"name": "Cap", "components": [{"type": "MeshRenderer"}]})";
    const std::string ram = R"({"name": "Ram", "components": [{"type": "Rigidbody", "isKinematic": true}]})";
    const std::string trigger = R"({"type": "BoxCollider", "isTrigger": true})";
    // Puts a trap together from JSON pieces: fields are appended after deactivatedMat and must
    // begin with a comma, kids are the children separated by commas. The trigger is built in, so
    // the case without one writes its JSON out in full.
    auto button = [&](const std::string& fields, const std::string& kids) {
        return R"({"root": {"name": "Trap", "components": [{"type": "Tamber.Button", "deactivatedMat": {"color": [1, 0, 0]})" +
               fields + "}, " + trigger + R"(], "children": [)" + kids + "]}}";
    };
    const std::string parts = R"(, "button": {"ref": "Cap"}, "pusher": {"ref": "Ram"})";
    const std::string tileKids =
        R"({"name": "Ground", "components": [{"type": "BoxCollider"}]},
           {"name": "Tile", "components": [{"type": "Rigidbody", "isKinematic": true},
                                           {"type": "BoxCollider", "enabled": false}, {"type": "Animator"}]})";
    // The "." reference means the tile's own object, so trig supplies the collider that
    // triggerCollider finds, and a solid one there makes the faulty case.
    auto tile = [&](const std::string& trig, const std::string& kids) {
        return R"({"root": {"name": "T", "components": [{"type": "FallingTile", "triggerCollider": {"ref": "."},
                   "groundCollider": {"ref": "Ground"}, "tileCollider": {"ref": "Tile"}}, )" +
               trig + R"(], "children": [)" + kids + "]}}";
    };
    // Each text has a single thing wrong, because the loop below expects exactly one error and
    // looks for the message in it.
    const struct {
        const char* file;
        std::string text;
        const char* message;
    } cases[] = {
        {"button_without_pusher", button(R"(, "button": {"ref": "Cap"})", cap), "missing required field \"pusher\""},
        {"pusher_without_body", button(parts, cap + R"(, {"name": "Ram", "components": [{"type": "BoxCollider"}]})"),
         "pusher: the pusher has no Rigidbody"},
        {"cap_without_renderer", button(parts, R"({"name": "Cap"}, )" + ram), "button: the cap has no renderer"},
        {"button_without_trigger",
         R"({"root": {"name": "Trap", "components": [{"type": "Tamber.Button", "deactivatedMat": "default")" + parts +
             R"(}], "children": [)" + cap + ", " + ram + "]}}",
         "no trigger collider to be stepped on"},
        {"negative_duration", button(parts + R"(, "duration": -1)", cap + ", " + ram),
         ".duration: must be 0..60 s, not -1"},
        {"piston_without_animator", R"({"root": {"name": "P", "components": [{"type": "Piston", "delay": 1}]}})",
         "animator: the piston has no Animator"},
        {"tile_without_body", tile(trigger, R"({"name": "Ground", "components": [{"type": "BoxCollider"}]},
                         {"name": "Tile", "components": [{"type": "BoxCollider"}, {"type": "Animator"}]})"),
         "the tile has no Rigidbody"},
        {"tile_with_solid_trigger", tile(R"({"type": "BoxCollider"})", tileKids),
         "triggerCollider: the collider is solid"},
        {"negative_cloud_speed", R"({"root": {"name": "C", "components": [{"type": "Cloud", "moveSpeed": -2}]}})",
         ".moveSpeed: must be 0..1000 m/s, not -2"},
        {"unknown_layer",
         R"({"root": {"name": "K", "components": [{"type": "ObjectCollector", "objectsToDestroyMask": ["Default", "Lava"]}]}})",
         ".objectsToDestroyMask[1]: no layer named \"Lava\""},
    };
    std::map<std::string, std::string> files{{"build.json", R"({"scenes": []})"}};
    for (auto& c : cases) files[std::string("templates/") + c.file + ".json"] = c.text;
    // Made with the same helper and children as the faulty tiles. That it loads shows that those
    // are refused for the part that was changed and not for the JSON they share.
    files["templates/good_tile.json"] = tile(trigger, tileKids);
    TempAssets tmp(dir / "assets", files);
    AssetDatabase db(tmp.root());
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        std::vector<std::string> errors;
        auto t = db.LoadTemplate(std::string("templates/") + c.file, error);
        // A fault may come out while the template is read or while its objects are built. The
        // first gives no template and fills error, the second must return null and fill errors;
        // both end in the one list checked below.
        if (t) EXPECT_EQ(InstantiateInto(world(), *t, nullptr, nullptr, &errors), nullptr);
        else errors.push_back(error);
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        // The message must begin its location with the file and a path from the root, as in
        // templates/negative_duration.json: $.root, so that a designer can find the field.
        EXPECT_NE(errors[0].find(tmp.root() + "/templates/" + c.file + ".json: $.root"), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
    std::string error;
    auto good = db.LoadTemplate("templates/good_tile", error);
    ASSERT_TRUE(good) << error;
    std::vector<std::string> errors;
    EXPECT_NE(InstantiateInto(world(), *good, nullptr, nullptr, &errors), nullptr) << (errors.empty() ? "" : errors[0]);
}

}  // namespace
