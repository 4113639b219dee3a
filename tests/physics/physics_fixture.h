#pragma once
// A small world with physics for the tests: floors, boxes, spheres, a recorder of events, and
// stepping by whole physics steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

/// Keeps every collision and trigger entry its object hears of.
class EventRecorder final : public Component {
public:
    std::vector<Collision> hits;
    std::vector<Ref<Collider>> entered;
    void OnCollisionEnter(const Collision& c) override { hits.push_back(c); }
    void OnTriggerEnter(Collider& c) override { entered.emplace_back(&c); }
};

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    PhysicsWorld physics{world};

    /// One frame of exactly one physics step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world.Frame(0.02f);
    }

    SceneObject* StaticBox(std::string name, Vec3 centre, Vec3 size, int layer = 0) {
        SceneObject* o = world.CreateObject(std::move(name));
        o->transform.SetPosition(centre);
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    /// The floor: top face at y = 0.
    SceneObject* Floor(int layer = 0) { return StaticBox("Floor", {0, -0.5f, 0}, {100, 1, 100}, layer); }

    Rigidbody* DynamicSphere(std::string name, Vec3 centre, float radius = 0.5f, float mass = 1, int layer = 0) {
        SceneObject* o = world.CreateObject(std::move(name));
        o->transform.SetPosition(centre);
        o->SetLayer(layer);
        o->AddComponent<SphereCollider>()->radius = radius;
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    Rigidbody* DynamicBox(std::string name, Vec3 centre, Vec3 size, float mass = 1, int layer = 0) {
        SceneObject* o = world.CreateObject(std::move(name));
        o->transform.SetPosition(centre);
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>()->size = size;
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
};
