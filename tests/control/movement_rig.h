#pragma once
// A small world for the movement tests (PointerWorld: test services, a scripted pointer or any
// input source, one physics step per 0.02 s frame) with a physics world, the joystick, and
// helpers that build a floor and the player's movement root (a capsule body with the joystick
// controller and a character child with an animator).

#include <memory>

#include <gtest/gtest.h>

#include "control/input_manager.h"
#include "control/new_joystick_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "support/pointer_world.h"

struct MovementRig : PointerWorld {
    MovementRig() {
        physics = std::make_unique<PhysicsWorld>(world);
        Screen(1080, 1920);
        joystick = world.CreateObject("InputManager")->AddComponent<InputManager>();
        // A second joystick destroys itself at once: the controllers would read another rig's.
        if (InputManager::Instance.get() != joystick)
            ADD_FAILURE() << "another rig's joystick is the InputManager: make one rig at a time";
    }
    ~MovementRig() {
        DestroyObjects();
        physics.reset();
    }

    /// A static box whose top face is at y = 0, centred on (x, z), `size` metres across.
    SceneObject* MakeFloor(float sizeX, float sizeZ, float x = 0, float z = 0) {
        SceneObject* floor = world.CreateObject("Floor");
        floor->transform.SetPosition({x, -0.5f, z});
        AddBox(*floor, {sizeX, 1, sizeZ});
        return floor;
    }
    /// A box collider of `size` metres on `o`.
    static BoxCollider* AddBox(SceneObject& o, Vec3 size) {
        BoxCollider* box = o.AddComponent<BoxCollider>();
        box->size = size;
        box->ShapeChanged();
        return box;
    }

    /// The movement root standing at `position` (its feet), facing heading `yaw` degrees.
    NewJoystickController* MakePlayerRoot(Vec3 position, float yaw = 0, bool gravity = true) {
        SceneObject* root = world.CreateObject("PlayerRoot");
        root->transform.SetPosition(position);
        root->transform.SetEulerAngles({0, yaw, 0});
        Rigidbody* rb = root->AddComponent<Rigidbody>();
        rb->mass = 1;
        rb->constraints = kFreezeRotation;
        rb->useGravity = gravity;
        CapsuleCollider* capsule = root->AddComponent<CapsuleCollider>();
        capsule->radius = 0.35f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        capsule->friction = 0;
        capsule->ShapeChanged();
        NewJoystickController* c = root->AddComponent<NewJoystickController>();
        SceneObject* character = world.CreateObject("Player", root);
        Animator* anim = character->AddComponent<Animator>();
        anim->clip = Animator::Clip::None;
        c->animator = anim;
        return c;
    }

    std::unique_ptr<PhysicsWorld> physics;  // goes before the world
    InputManager* joystick = nullptr;
};
