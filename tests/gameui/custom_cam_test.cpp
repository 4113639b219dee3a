// The camera rig: shakes on the tween clock (overlapping ones cut each other short), distance
// tweens that replace each other where they stand, follow target, priority and background.

#include <gtest/gtest.h>

#include <vector>

#include "control/control_components.h"
#include "control/camera_target.h"
#include "control/custom_cam.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "platform/vcam/camera_brain.h"
#include "platform/vcam/vcam_system.h"
#include "platform/vcam/virtual_camera.h"

class CustomCamTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    Tweens tweens;
    VcamSystem vcams;
    World world;
    VirtualCamera* vcam = nullptr;
    CustomCam* rig = nullptr;
    CameraBrain* brain = nullptr;

    CustomCamTest() {
        RegisterControlComponents();
        world.AddSystem(&tweens);
        world.AddSystem(&vcams);
        vcam = world.CreateObject("VirtualCamera")->AddComponent<VirtualCamera>();
        vcam->cameraDistance = 14;
        SceneObject* cam = world.CreateObject("MainCamera");
        cam->AddComponent<Camera>();
        brain = cam->AddComponent<CameraBrain>();
        brain->blendTime = 0;
        // Designer fields are in place before the rig wakes, as when loaded from data.
        world.BeginBatch();
        rig = cam->AddComponent<CustomCam>();
        rig->vCam = vcam;
        world.CommitBatch();
        world.Frame(kDt);
    }

    double Now() const { return world.time().time; }
    /// Frames until `seconds` more of game time have passed; `each` sees every frame's time.
    template <class F>
    void Run(double seconds, F each) {
        const double until = Now() + seconds - 1e-4;
        while (Now() < until) {
            world.Frame(kDt);
            each(Now());
        }
    }
};

TEST_F(CustomCamTest, CreatedRigTakesItsStagesFromTheVirtualCameraAndTheCameraFromItsObject) {
    EXPECT_EQ(CustomCam::Instance.get(), rig);
    EXPECT_EQ(rig->noiseStage.get(), vcam);
    EXPECT_EQ(rig->framingStage.get(), vcam);
    EXPECT_EQ(rig->camera.get(), rig->GetComponent<Camera>());
    // A later rig simply replaces the earlier one.
    CustomCam* later = world.CreateObject("OtherCamera")->AddComponent<CustomCam>();
    EXPECT_EQ(CustomCam::Instance.get(), later);
    EXPECT_TRUE(rig->object().liveness()->alive);
}

TEST_F(CustomCamTest, OverlappingShakesEachEndTheirOwnTimeAfterTheirStart) {
    const double t0 = Now();
    rig->Shake(2, 0.3f);
    std::vector<std::pair<double, float>> gain;  // (time since the first shake, gain)
    bool second = false;
    Run(0.8, [&](double now) {
        gain.emplace_back(now - t0, vcam->noiseAmplitudeGain);
        if (!second && now - t0 >= 0.2 - 1e-4) {
            rig->Shake(2, 0.3f);
            second = true;
        }
    });
    auto gainAt = [&](double t) {
        for (auto& [when, g] : gain)
            if (when >= t - 1e-4) return g;
        return -1.0f;
    };
    EXPECT_EQ(gain.front().second, 2.0f);  // on the tweens' next update
    EXPECT_EQ(gainAt(0.25), 2.0f);
    // The first shake's end zeroes the gain at 0.3 s although the second is still running...
    EXPECT_EQ(gainAt(0.3 + kDt), 0.0f);
    EXPECT_EQ(gainAt(0.45), 0.0f);
    // ...and the second one's end sets 0 again at 0.5 s; nothing turns it back on.
    EXPECT_EQ(gainAt(0.5 + kDt), 0.0f);
    EXPECT_EQ(gain.back().second, 0.0f);
    EXPECT_EQ(gainAt(0.3 - kDt), 2.0f);
}

TEST_F(CustomCamTest, ANewDistanceTweenStartsWhereTheRunningOneStands) {
    rig->SetCameraDistance(20, 2.5f);
    float highest = 0;
    Run(1.25, [&](double) { highest = std::max(highest, vcam->cameraDistance); });
    const float half = vcam->cameraDistance;
    EXPECT_GT(half, 14.0f);
    EXPECT_LT(half, 20.0f);

    rig->SetCameraDistance(14, 1);
    highest = std::max(highest, vcam->cameraDistance);
    std::vector<float> after;
    Run(2.0, [&](double) {
        after.push_back(vcam->cameraDistance);
        highest = std::max(highest, vcam->cameraDistance);
    });
    EXPECT_LT(highest, 20.0f);  // the first tween never reaches its end
    ASSERT_FALSE(after.empty());
    EXPECT_LE(after.front(), half);  // no jump: starts from the half-tweened distance
    EXPECT_GT(after.front(), 14.0f);
    for (size_t i = 1; i < after.size(); ++i) EXPECT_LE(after[i], after[i - 1]);
    EXPECT_FLOAT_EQ(after.back(), 14.0f);
    EXPECT_FALSE(rig->cameraDistanceTween.IsActive());
}

TEST_F(CustomCamTest, StoppedFollowHoldsTheViewUntilANewTargetIsGiven) {
    SceneObject* player = world.CreateObject("Player");
    rig->ChangeTarget(&player->transform);
    world.Frame(kDt);
    const Vec3 framed = brain->transform().position();

    rig->StopFollowTarget();
    EXPECT_FALSE(vcam->follow);
    for (int i = 0; i < 30; ++i) {
        player->transform.Translate({0, -0.5f, 0});  // falling away
        world.Frame(kDt);
    }
    EXPECT_EQ(brain->transform().position(), framed);

    rig->ChangeTarget(&player->transform);
    EXPECT_EQ(vcam->follow.get(), player);
    world.Frame(kDt);
    EXPECT_NEAR(brain->transform().position().y, framed.y - 15, 1e-3f);
}

TEST_F(CustomCamTest, ALevelsCameraTargetIsFollowedFromItsFirstFrame) {
    SceneObject* root = world.CreateObject("PlayerRoot");
    root->AddComponent<CameraTarget>();
    EXPECT_FALSE(vcam->follow);
    world.Frame(kDt);
    EXPECT_EQ(vcam->follow.get(), root);
}

TEST_F(CustomCamTest, PriorityHandsTheViewToAnotherCameraAndBackgroundIsTheRenderingCameras) {
    VirtualCamera* shop = world.CreateObject("ShopCamera")->AddComponent<VirtualCamera>();
    shop->priority = 5;
    world.Frame(kDt);
    EXPECT_EQ(brain->liveCamera(), vcam);
    rig->SetPriority(0);
    world.Frame(kDt);
    EXPECT_EQ(brain->liveCamera(), shop);
    rig->SetPriority(10);
    world.Frame(kDt);
    EXPECT_EQ(brain->liveCamera(), vcam);

    rig->SetBackgroundColor(Rgba(0.3f, 0.6f, 0.9f, 1));
    EXPECT_EQ(rig->camera->backgroundColor, Rgba(0.3f, 0.6f, 0.9f, 1));
    EXPECT_EQ(rig->GetBackgroundColor(), Rgba(0.3f, 0.6f, 0.9f, 1));
}

// The live virtual camera's lens is the rendering camera's: widened for a narrow screen, it
// widens the picture too.
TEST_F(CustomCamTest, TheRenderingCameraTakesTheVirtualCamerasFieldOfView) {
    vcam->follow = world.CreateObject("Target");
    vcam->horizontalFieldOfView = 52;
    world.Frame(kDt);
    Camera* camera = rig->camera.get();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->fieldOfView, vcam->FieldOfViewFor(brain->aspect));
    EXPECT_GT(camera->fieldOfView, 60);
}
