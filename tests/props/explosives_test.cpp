// Explosives: the crate goes off above 15 squared metres per second from anything but layer 10,
// the barrel only once armed and then from anything; a blast reaches the grabbables and the
// player's movement controller in its radius, shakes the camera and leaves its effect, and
// sets off no other explosive by itself. The blast flash swells to 8 and is gone in 0.3 s.

#include <cmath>

#include "characters/grabable.h"
#include "control/new_joystick_controller.h"
#include "platform/assets/instantiate.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "props/explosion_fx.h"
#include "props/explosive_box.h"
#include "props/launchable_explosive_barrel.h"
#include "props_fixture.h"

namespace {
using nlohmann::json;

/// A grabbable that notes the blasts it is given.
class BlastProbe final : public Grabable {
public:
    // Counts the blasts received; force and radius keep the values of the latest one.
    int blasts = 0;
    float force = 0, radius = 0;
    // Looks the body up once, so the Rigidbody must be on the object before the probe is added,
    // the order that Probe() keeps.
    void Awake() override { rb = GetComponent<Rigidbody>(); }
    void AttachTo(SceneObject*) override {}
    void Release(Vec3) override {}
    // Only notes what it is given and pushes nothing, so a blast does not move the probe.
    void ApplyExplosion(Vec3, float f, float r) override {
        ++blasts;
        force = f;
        radius = r;
    }
    void Drop() override {}
};
}  // namespace

class ExplosivesTest : public PropsTest {
protected:
    // Changes one name in a copy of the table and writes the whole table back, so the other layers
    // keep theirs. Controller() puts its object on this layer, 11.
    ExplosivesTest() {
        std::array<std::string, 32> layers = world.layerNames();
        layers[11] = "Controller";
        world.SetLayerNames(layers);
    }
    Collision Hit(Vec3 velocity, int layer = 0) {
        Collision c;
        c.relativeVelocity = velocity;
        c.layer = layer;
        c.gameObject = world.CreateObject("Hitter");
        // One contact with default values, so that code reading the first contact finds one.
        c.contacts.emplace_back();
        return c;
    }
    // The force and the radius are odd enough to be recognised when they reach a probe: 0.4 and 5
    // are what the blast test expects to read back.
    ExplosiveBox& Crate(Vec3 at, const std::string& name = "Crate") {
        SceneObject* o = world.CreateObject(name);
        o->transform.SetPosition(at);
        auto* crate = o->AddComponent<ExplosiveBox>();
        crate->explosionForce = 0.4f;
        crate->explosionRadius = 5;
        return *crate;
    }
    // Comes unarmed: a test must call SetupExplosion() before a hit can set it off.
    LaunchableExplosiveBarrel& Barrel(Vec3 at) {
        SceneObject* o = world.CreateObject("Barrel");
        o->transform.SetPosition(at);
        auto* barrel = o->AddComponent<LaunchableExplosiveBarrel>();
        barrel->explosionRadius = 5;
        return *barrel;
    }
    // The body is kinematic, so the probe stays at the distance the test gave it, and it is added
    // before the BlastProbe, whose Awake looks for it. Passing another layer makes a probe that a
    // blast should pass over.
    BlastProbe& Probe(Vec3 at, int layer = kGrabableLayer) {
        SceneObject* o = world.CreateObject("Probe");
        o->SetLayer(layer);
        o->transform.SetPosition(at);
        o->AddComponent<SphereCollider>()->radius = 0.25f;
        o->AddComponent<Rigidbody>()->isKinematic = true;
        return *o->AddComponent<BlastProbe>();
    }
    // The body is not kinematic but has no gravity, so the player does not fall out of the radius
    // while frames run before the blast.
    NewJoystickController& Controller(Vec3 at) {
        SceneObject* o = world.CreateObject("PlayerRoot");
        o->SetLayer(11);
        o->transform.SetPosition(at);
        o->AddComponent<SphereCollider>()->radius = 0.4f;
        o->AddComponent<Rigidbody>()->useGravity = false;
        return *o->AddComponent<NewJoystickController>();
    }
};

TEST_F(ExplosivesTest, ACrateGoesOffAboveFifteenFromAnyLayerButTenAndABarrelOnlyOnceArmed) {
    // The limit is on the squared speed and is strict: 15.0 does nothing, 15.01 sets the crate
    // off, and 4 m/s gives 16. Layer 10 holds back the crate but not an armed barrel.
    const struct {
        const char* what;
        bool barrel, armed;
        float sqr;
        int layer;
        bool explodes;
    } cases[] = {
        {"crate, exactly 15.0", false, false, 15.0f, 0, false},
        {"crate, above 15", false, false, 15.01f, 0, true},
        {"crate, layer 10 at 100 m/s", false, false, 10000, 10, false},
        {"unarmed barrel at 100 m/s", true, false, 10000, 0, false},
        {"armed barrel, exactly 15.0", true, true, 15.0f, 0, false},
        {"armed barrel falling at 4 m/s", true, true, 16, 8, true},
        {"armed barrel, layer 10", true, true, 16, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = TraceOf("explosion").size();
        // The common base and a pointer to the flag let one loop body drive both types, each of
        // which has its own isExploding.
        Component* explosive;
        bool* exploding;
        if (c.barrel) {
            auto& b = Barrel({0, 0, 0});
            if (c.armed) b.SetupExplosion();
            explosive = &b;
            exploding = &b.isExploding;
        } else {
            auto& x = Crate({0, 0, 0});
            explosive = &x;
            exploding = &x.isExploding;
        }
        Ref<SceneObject> alive(&explosive->object());
        explosive->OnCollisionEnter(Hit(VelocityWithSqr(c.sqr), c.layer));
        // A second contact in the same step must not add a second explosion to the trace.
        explosive->OnCollisionEnter(Hit(VelocityWithSqr(c.sqr), c.layer));
        // The flag lies inside the component, so it is read before the frame in which an exploded
        // object goes.
        EXPECT_EQ(*exploding, c.explodes);
        Frames(1);
        EXPECT_EQ(TraceOf("explosion").size(), before + (c.explodes ? 1 : 0));
        EXPECT_EQ(alive.get() == nullptr, c.explodes);
        if (alive) world.DestroyImmediate(alive.get());
    }
}

TEST_F(ExplosivesTest, ABlastReachesTheGrabablesAndThePlayerInItsRadiusShakesTheCameraAndChainsNothing) {
    LoadMain();
    Frames(2);
    // The radius is 5: this probe at 2 and the player at 3 are inside, and the probe at 7 is
    // outside. The one on layer 0 is the nearest of all, at 1, so only its layer can keep it out.
    BlastProbe& near = Probe({2, 0, 0});
    BlastProbe& far = Probe({7, 0, 0});
    BlastProbe& otherLayer = Probe({1, 0, 0}, 0);
    NewJoystickController& player = Controller({0, 0, 3});
    ExplosiveBox& other = Crate({-2, 0, 0}, "OtherCrate");
    Ref<SceneObject> otherAlive(&other.object());
    Frames(1);  // the bodies join the physics
    ExplosiveBox& crate = Crate({0, 0, 0});
    // 6 m/s gives 36, over the limit of 15. The blast acts within this call, so the probes are
    // checked before any frame runs.
    crate.OnCollisionEnter(Hit({0, -6, 0}));
    EXPECT_EQ(near.blasts, 1);
    EXPECT_FLOAT_EQ(near.force, 0.4f) << "the explosive's own force and radius are passed on";
    EXPECT_FLOAT_EQ(near.radius, 5);
    EXPECT_EQ(far.blasts, 0);
    EXPECT_EQ(otherLayer.blasts, 0);
    EXPECT_FALSE(other.isExploding);
    Frames(1);
    EXPECT_TRUE(otherAlive) << "a blast sets off no other explosive by itself";
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(TraceOf("controller_explosion").size(), 1u);
    EXPECT_EQ(TraceOf("controller_explosion")[0].value("object", ""), player.name());
    ASSERT_EQ(TraceOf("camera_shake").size(), 1u);
    EXPECT_FLOAT_EQ(TraceOf("camera_shake")[0].value("intensity", 0.0f), 2);
    EXPECT_FLOAT_EQ(TraceOf("camera_shake")[0].value("time", 0.0f), 0.3f);
    json blast = TraceOf("explosion").at(0);
    // Only the near probe counts: the far one and the one on another layer are left out of the
    // number too.
    EXPECT_EQ(blast.value("grabables", -1), 1);
    EXPECT_TRUE(blast.value("player", false));

    // Nothing around: the camera still shakes, the effect still appears.
    player.object().transform.SetPosition({40, 0, 0});
    // Lets the physics take up the player's new place before the next blast looks around; it is
    // then 70 from the barrel.
    Frames(1);
    LaunchableExplosiveBarrel& lone = Barrel({-30, 0, 0});
    // Set before the barrel goes off, as the effect is made from this template at the moment of
    // the blast and at the barrel's position.
    lone.particlesToSpawn = TemplateOf("templates/test_blast", {{"name", "TestBlast"}});
    lone.SetupExplosion();
    lone.OnCollisionEnter(Hit({0, -5, 0}));
    // The trace still holds the first blast, so 2 means one more shake, and 1 in the next line
    // means no further push.
    EXPECT_EQ(TraceOf("camera_shake").size(), 2u);
    EXPECT_EQ(TraceOf("controller_explosion").size(), 1u) << "a controller outside the radius is not pushed";
    SceneObject* effect = world.FindObject("TestBlast");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform.position(), Vec3(-30, 0, 0));
}

TEST_F(ExplosivesTest, TheFlashSwellsToEightWhileItsOwnMaterialFadesAndIsGoneAfterThreeTenths) {
    auto shared = std::make_shared<Material>("flash", Rgba{1, 0.7f, 0.2f, 1}, true);
    SceneObject* other = world.CreateObject("Other");
    other->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
    // The flash's renderer shares the material with another object until the effect starts.
    SceneObject* o = world.CreateObject("Flash");
    // Kept inactive while it is put together, so the effect does not start before its renderer and
    // material are set.
    o->SetActive(false);
    auto* renderer = o->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(shared);
    o->AddComponent<ExplosionFX>()->renderer = renderer;
    o->SetActive(true);
    Ref<SceneObject> alive(o);
    const double spawned = Now();
    Step(0.15f);
    ASSERT_TRUE(alive);
    // Read halfway through the 0.3 s, when the size must lie strictly between the 1 it starts from
    // and the 8 it reaches.
    const float half = o->transform.localScale().x;
    EXPECT_GT(half, 1);
    EXPECT_LT(half, 8);
    // The renderer now has a material of its own, so this alpha falls while that of `shared`,
    // checked at the end, stays at 1.
    EXPECT_LT(o->GetComponent<MeshRenderer>()->sharedMaterial()->color().a, 1);
    float last = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Noted on every check because the scale cannot be read once the object is gone; what
            // remains is the size at the last check that still found it.
            if (alive) last = alive->transform.localScale().x;
            return !alive;
        },
        60));
    EXPECT_GT(last, 7.9f) << "a frame before it goes the flash is all but 8 times its size";
    EXPECT_NEAR(Now() - spawned, 0.3, 0.04);
    EXPECT_FLOAT_EQ(shared->color().a, 1) << "others sharing the material keep it";
}

TEST_F(ExplosivesTest, AnExplosiveWithNoRadiusIsRefusedNamingTheFileAndTheField) {
    const struct {
        const char* what;
        json component;
    } cases[] = {
        {"a crate", {{"type", "ExplosiveBox"}, {"explosionRadius", 0}, {"childRBs", json::array()}}},
        {"a barrel", {{"type", "LaunchableExplosiveBarrel"}, {"explosionRadius", 0}}},
        {"a flash without its renderer", {{"type", "ExplosionFX"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = std::make_shared<Template>(
            assets, "templates/bad", "templates/bad.json",
            std::make_shared<json>(json{{"root", {{"name", "Bad"}, {"components", {c.component}}}}}));
        std::vector<std::string> errors;
        EXPECT_EQ(InstantiateInto(world, *t, nullptr, nullptr, &errors), nullptr);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("templates/bad.json"), std::string::npos) << errors.front();
        // Picks the field by what the case holds: the crate and the barrel carry a radius of 0,
        // while the flash has no such key and must be refused for its missing renderer.
        const char* field = c.component.contains("explosionRadius") ? "explosionRadius" : "renderer";
        EXPECT_NE(errors.front().find(field), std::string::npos) << errors.front();
    }
}
