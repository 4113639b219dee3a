#pragma once
// A world with the virtual camera system, a followed target, and a brain on a camera object.

#include <gtest/gtest.h>

#include <cmath>

#include "anim/base/mathf.h"
#include "platform/core/world.h"
#include "platform/vcam/camera_brain.h"
#include "platform/vcam/vcam_system.h"
#include "platform/vcam/virtual_camera.h"

struct VcamFixture : ::testing::Test {
    VcamSystem vcams;  // systems outlive the world
    World world{WorldConfig{.maximumDeltaTime = 1.0f}};
    SceneObject* target = nullptr;
    CameraBrain* brain = nullptr;
    float dt = 0.05f;

    VcamFixture() {
        world.AddSystem(&vcams);
        target = world.CreateObject("Player");
        target->transform.SetPosition({2, 0, 3});
        brain = world.CreateObject("Main Camera")->AddComponent<CameraBrain>();
    }

    VirtualCamera* MakeCamera(const char* name, int priority, float distance, float pitch) {
        auto* c = world.CreateObject(name)->AddComponent<VirtualCamera>();
        c->follow = target;
        c->priority = priority;
        c->cameraDistance = distance;
        c->pitch = pitch;
        return c;
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) world.Frame(dt);
    }
    Vec3 CameraPosition() const { return brain->transform().position(); }

    /// Where `p` appears in the brain's view: viewport x, y (0..1 from the bottom left) and depth.
    Vec3 Project(Vec3 p, float fovDeg) const {
        Vec3 v = brain->transform().rotation().Inverse() * (p - brain->transform().position());
        float tanV = std::tan(fovDeg * 0.5f * Mathf::Deg2Rad);
        return {0.5f + v.x / (v.z * tanV * brain->aspect) / 2, 0.5f + v.y / (v.z * tanV) / 2, v.z};
    }
};
