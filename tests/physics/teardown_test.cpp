// Tearing down: the world and its physics go in either order, whatever state the bodies,
// colliders, triggers and joints are in, and what outlives the physics reads as outside it.
// Faults here are reads of freed memory: the sanitizer run of the suite is what sees them.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

// A small scene with every kind of physics record, some of them just changed.
struct Scene {
    Ref<Rigidbody> body;
    Ref<BoxCollider> disabled;
    Ref<SphereCollider> reshaped;
    Ref<CharacterJoint> joint;

    explicit Scene(World& w) {
        SceneObject* floor = w.CreateObject("Floor");
        floor->transform.SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {20, 1, 20};

        SceneObject* a = w.CreateObject("A");
        a->transform.SetPosition({0, 1, 0});
        body = a->AddComponent<Rigidbody>();
        a->AddComponent<BoxCollider>();
        SceneObject* part = w.CreateObject("Part", a);  // a compound of two shapes
        part->transform.SetLocalPosition({0.6f, 0, 0});
        reshaped = part->AddComponent<SphereCollider>();

        SceneObject* b = w.CreateObject("B");
        b->transform.SetPosition({1.5f, 1, 0});
        b->AddComponent<Rigidbody>();
        b->AddComponent<BoxCollider>();
        joint = b->AddComponent<CharacterJoint>();
        joint->connectedBody = body.get();

        SceneObject* trigger = w.CreateObject("Trigger");
        BoxCollider* t = trigger->AddComponent<BoxCollider>();
        t->isTrigger = true;
        t->size = {4, 4, 4};

        SceneObject* gone = w.CreateObject("Gone");
        gone->AddComponent<BoxCollider>();

        for (int i = 0; i < 3; ++i) w.Frame(0.02f);
        // Left in the middle of changes: one collider out of the physics, one waiting to be
        // rebuilt, one object destroyed but not yet freed (that happens at the end of a frame).
        disabled = floor->GetComponent<BoxCollider>();
        disabled->SetEnabled(false);
        reshaped->radius = 0.8f;
        reshaped->ShapeChanged();
        w.DestroyImmediate(gone);
    }
};

TEST(PhysicsTeardown, TheWorldAndItsPhysicsGoInEitherOrder) {
    for (bool physicsFirst : {false, true}) {
        SCOPED_TRACE(physicsFirst ? "the physics goes first" : "the world goes first");
        auto world = std::make_unique<World>();
        auto physics = std::make_unique<PhysicsWorld>(*world);
        Scene scene(*world);
        const Vec3 velocity = scene.body->velocity();
        if (physicsFirst) {
            physics.reset();
            EXPECT_EQ(scene.body->velocity(), velocity) << "the body keeps what it last had";
            EXPECT_EQ(scene.reshaped->bounds().extents, Vec3(0, 0, 0)) << "outside the physics";
            scene.disabled->SetEnabled(true);  // finds no physics to join
            scene.joint->LimitsChanged();
            world->Frame(0.02f);
            world->DestroyImmediate(&scene.body->object());
            world.reset();
        } else {
            world.reset();
            EXPECT_EQ(physics->recordCount(), 0) << "every body and collider left with its object";
            EXPECT_EQ(physics->world(), nullptr);
            physics.reset();
        }
    }
}

}  // namespace
