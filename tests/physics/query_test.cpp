// Sphere overlaps and rays: layer masks, triggers, disabled and destroyed colliders, order.

#include "physics_fixture.h"

#include "platform/physics/layer_mask.h"

namespace {

// Gives the test world three named layers before each test, so the queries below can build their
// masks from names instead of bit numbers.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        std::array<std::string, 32> names;
        names[0] = "Default";
        names[11] = "Controller";
        names[20] = "Grabable";
        world.SetLayerNames(names);
    }
};

TEST_F(QueryTest, LayerMaskNamesLayers) {
    EXPECT_EQ(LayerMask::GetMask("Grabable"), 1u << 20);
    EXPECT_EQ(LayerMask::GetMask("Grabable", "Controller"), (1u << 20) | (1u << 11));
    // A name no layer carries adds no bit, so the mask comes out as 0 and would select nothing.
    EXPECT_EQ(LayerMask::GetMask("Nope"), 0u);
}

TEST_F(QueryTest, OverlapSphereFiltersAndOrders) {
    // Each box around the origin has its centre 1 m out and half a size of 0.5, so its near face
    // is 0.5 m away, inside the query radius of 1. Far begins at x = 4.5.
    SceneObject* a = StaticBox("A", {1, 0, 0}, {1, 1, 1}, 20);
    SceneObject* b = StaticBox("B", {-1, 0, 0}, {1, 1, 1}, 20);
    StaticBox("Far", {5, 0, 0}, {1, 1, 1}, 20);
    StaticBox("OtherLayer", {0, 1, 0}, {1, 1, 1}, 0);
    Rigidbody* body = DynamicSphere("Body", {0, -1, 0}, 0.3f, 1, 20);
    body->isKinematic = true;
    SceneObject* trig = StaticBox("Trig", {0, 0, 1}, {1, 1, 1}, 20);
    trig->GetComponent<BoxCollider>()->isTrigger = true;
    Step();
    auto hits = Physics::OverlapSphere({0, 0, 0}, 1.0f, LayerMask::GetMask("Grabable"));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(&hits[0]->object(), a);  // by object id: creation order
    EXPECT_EQ(&hits[1]->object(), b);
    EXPECT_EQ(&hits[2]->object(), &body->object());
    EXPECT_EQ(&hits[3]->object(), trig);
    // Leaves out Trig alone: 4 - 1 = 3.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f, LayerMask::GetMask("Grabable"), QueryTriggers::Ignore).size(),
              3u);
    // With no mask given, OtherLayer on layer 0 joins the four: 5.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f).size(), 5u);
    // Disabled and destroyed colliders leave at once, without a step.
    a->GetComponent<BoxCollider>()->SetEnabled(false);
    world.DestroyImmediate(b);
    hits = Physics::OverlapSphere({0, 0, 0}, 1.0f, LayerMask::GetMask("Grabable"));
    // A and B are gone, which leaves the kinematic body and the trigger. The pointer b must not be
    // used from here on.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(&hits[0]->object(), &body->object());
    // A collider added after the last step is found.
    StaticBox("New", {0, 0, -1}, {1, 1, 1}, 20);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f, LayerMask::GetMask("Grabable")).size(), 3u);
}

TEST_F(QueryTest, BoundsAndRaycast) {
    SceneObject* o = StaticBox("Box", {1, 2, 3}, {2, 4, 6});
    // Scale multiplies the collider's size: 2 × 2 = 4 along x, so the extent, half of that, is 2.
    o->transform.SetLocalScale({2, 1, 1});
    Step();
    Bounds bb = o->GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(bb.center.x, 1, 1e-4f);
    EXPECT_NEAR(bb.center.y, 2, 1e-4f);
    EXPECT_NEAR(bb.extents.x, 2, 1e-3f);
    EXPECT_NEAR(bb.extents.y, 2, 1e-3f);
    EXPECT_NEAR(bb.extents.z, 3, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 10, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, o->GetComponent<BoxCollider>());
    // The top face is at 2 + 2 = 4, and the ray starts at y = 10: 10 - 4 = 6.
    EXPECT_NEAR(hit.distance, 6, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    // The same ray with ample length misses only because the box is on layer 0 and the mask holds
    // just layer 5.
    EXPECT_FALSE(Physics::Raycast({1, 10, 3}, {0, -1, 0}, hit, 1e6f, 1u << 5));
}

}  // namespace
