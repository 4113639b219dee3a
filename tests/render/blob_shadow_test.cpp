// Blob shadows: placed on the floor below the caster, shrinking and fading with height, looking
// through what moves, and drawn as one batch.

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/blob_shadow.h"
#include "render_fixture.h"

namespace {

SceneObject* StaticFloor(World& w, float top) {
    SceneObject* floor = w.CreateObject("Floor");
    floor->transform.SetPosition({0, top - 0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
    return floor;
}

BlobShadow* Caster(World& w, Vec3 at) {
    SceneObject* o = w.CreateObject("Caster");
    o->transform.SetPosition(at);
    auto* s = o->AddComponent<BlobShadow>();
    s->radius = 0.5f;
    s->opacity = 0.4f;
    s->standingHeight = 1;
    s->fadeHeight = 4;
    return s;
}

}  // namespace

// Heights above the floor of a cast point that stands 1 m up: full at the standing height and
// below, halfway faded at 2 m above it, gone from 4 m above it.
TEST(BlobShadow, ShrinksAndFadesWithHeightAboveTheFloor) {
    struct Case {
        float pointHeight;
        bool shown;
        float radius, opacity;
    } cases[] = {
        {1, true, 0.5f, 0.4f}, {0.4f, true, 0.5f, 0.4f}, {3, true, 0.375f, 0.2f}, {5, false, 0, 0}, {9, false, 0, 0},
    };
    for (const Case& k : cases) {
        World w;
        PhysicsWorld physics(w);
        StaticFloor(w, 0.5f);
        BlobShadow* s = Caster(w, {1, 0.5f + k.pointHeight, 2});
        w.Frame(0.02f);
        BlobShadow::Placement p;
        ASSERT_EQ(s->Place(p), k.shown) << k.pointHeight;
        if (!k.shown) continue;
        EXPECT_NEAR(p.radius, k.radius, 1e-3f) << k.pointHeight;
        EXPECT_NEAR(p.opacity, k.opacity, 1e-3f) << k.pointHeight;
        EXPECT_NEAR(p.centre.x, 1, 1e-4f);
        EXPECT_NEAR(p.centre.z, 2, 1e-4f);
        EXPECT_NEAR(p.centre.y, 0.51f, 1e-3f) << "just above the floor";
        EXPECT_NEAR(p.normal.y, 1, 1e-4f);
    }
}

TEST(BlobShadow, LooksThroughBodiesAndNeedsAFloor) {
    World w;
    PhysicsWorld physics(w);
    BlobShadow* s = Caster(w, {0, 1, 0});
    BlobShadow::Placement p;
    w.Frame(0.02f);
    EXPECT_FALSE(s->Place(p)) << "no floor below";
    StaticFloor(w, 0);
    // A body between the caster and the floor (its own limbs, say) does not catch the shadow.
    SceneObject* ball = w.CreateObject("Ball");
    ball->transform.SetPosition({0, 0.5f, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.3f;
    ball->AddComponent<Rigidbody>()->isKinematic = true;
    w.Frame(0.02f);
    ASSERT_TRUE(s->Place(p));
    EXPECT_NEAR(p.centre.y, 0.01f, 1e-3f);
    // Cast from another object: the shadow follows it.
    SceneObject* hips = w.CreateObject("Hips");
    hips->transform.SetPosition({3, 1, -1});
    s->caster = hips;
    ASSERT_TRUE(s->Place(p));
    EXPECT_NEAR(p.centre.x, 3, 1e-4f);
}

// Seen from above, a shadow darkens the floor under its caster, less where the caster is
// higher; every shadow of the frame takes one draw call together.
TEST_F(RenderTest, BlobShadowsDarkenTheFloorInOneDrawCall) {
    PhysicsWorld physics(*world);
    camera->transform().SetPosition({0, 10, 0});
    camera->transform().SetEulerAngles({90, 0, 0});
    MeshRenderer* floor = AddMesh("box", {0, -0.5f, 0}, Rgba::White(), false, {40, 1, 40});
    floor->object().AddComponent<BoxCollider>()->size = {40, 1, 40};
    auto before = Draw(64, 64);
    ASSERT_TRUE(before);
    int callsWithout = renderer->stats().drawCalls;
    Caster(*world, {-2, 1, 0});  // standing
    Caster(*world, {2, 3, 0});   // 2 m up: half faded
    world->Frame(0.02f);
    auto img = Draw(64, 64);
    ASSERT_TRUE(img);
    EXPECT_EQ(renderer->stats().shadows, 2);
    EXPECT_EQ(renderer->stats().drawCalls, callsWithout + 1);
    camera->SetTargetSize(64, 64);
    Vec3 under = camera->WorldToScreenPoint({-2, 0, 0}), underHigh = camera->WorldToScreenPoint({2, 0, 0});
    Vec3 bare = camera->WorldToScreenPoint({0, 0, 3});
    camera->SetTargetSize(0, 0);
    float dark = PixelFromBottom(*img, static_cast<int>(under.x), static_cast<int>(under.y)).r;
    float lighter = PixelFromBottom(*img, static_cast<int>(underHigh.x), static_cast<int>(underHigh.y)).r;
    float floorShade = PixelFromBottom(*img, static_cast<int>(bare.x), static_cast<int>(bare.y)).r;
    EXPECT_NEAR(floorShade, 1, 0.02f);
    EXPECT_LT(dark, 0.7f) << "a standing caster's shadow is dark";
    EXPECT_GT(lighter, dark + 0.1f) << "a higher caster's shadow is fainter";
    EXPECT_LT(lighter, 0.98f);
}
