// How the camera frames each level's first board on a portrait phone: while the character
// walks (the rig's walking distance) the board's whole width and every enemy on it are on the
// screen; carrying (the rig's pulled-back distance) shows more around it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/game_run.h"
#include "control/custom_cam.h"
#include "control/new_joystick_controller.h"
#include "flow/board.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/null_haptics.h"
#include "platform/store/settings_store.h"
#include "platform/vcam/virtual_camera.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// The screen's x range (0..1 of its width) that the first board's walls and enemies cover,
/// from a metre before the character to the board's back.
struct Span {
    float left = 2, right = -1;
    int points = 0;
    void Add(float x) {
        left = std::min(left, x);
        right = std::max(right, x);
        ++points;
    }
};

class CameraFraming : public ::testing::Test {
protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    NullHaptics haptics;
    std::unique_ptr<GameRun> game;

    void TearDown() override {
        game.reset();
        Log::SetEcho(true);
    }

    /// Starts the game on the level of build index `level` and lets it settle in its main menu.
    void Play(int level) {
        Log::SetEcho(false);
        RegisterAllTypes();
        store->SetInt("CurrentLevel", level);
        GameRunConfig config;
        config.assets = CONTENT_ASSETS_DIR;
        game = std::make_unique<GameRun>(config);
        game->UseServices(store.get(), &ads, &haptics);
        std::string error;
        ASSERT_TRUE(game->Start(0, error)) << error;
        for (int i = 0; i < 150; ++i) game->Frame(kDt);
        ASSERT_EQ(game->world().activeScene(), level);
    }

    /// Where the first board's walls (every corner of their boxes) and its enemies fall across
    /// a `w` x `h` screen.
    Span Framed(int w, int h) {
        World& world = game->world();
        NewJoystickController* player = world.FindFirst<NewJoystickController>();
        Camera* camera = Camera::FindMain(world);
        Span span;
        if (!player || !camera) return span;
        std::vector<Board*> boards;
        world.FindAll(boards);
        Board* first = nullptr;
        Vec3 at = player->transform().position();
        for (Board* b : boards)
            if (!first ||
                Vec3::Distance(b->transform().position(), at) < Vec3::Distance(first->transform().position(), at))
                first = b;
        if (!first) return span;
        camera->SetTargetSize(w, h);
        auto add = [&](Vec3 p) {
            if (p.z >= at.z - 1) span.Add(camera->WorldToViewportPoint(p).x);
        };
        if (Transform* walls = first->transform().Find("Walls")) {
            std::vector<BoxCollider*> boxes;
            walls->object().GetComponentsInChildren(boxes);
            for (BoxCollider* c : boxes) {
                Bounds b = c->bounds();
                for (int k = 0; k < 8; ++k)
                    add({k & 1 ? b.max().x : b.min().x, k & 2 ? b.max().y : b.min().y, k & 4 ? b.max().z : b.min().z});
            }
        }
        if (Transform* enemies = first->transform().Find("Enemies"))
            for (int i = 0; i < enemies->childCount(); ++i) add(enemies->GetChild(i)->position());
        camera->SetTargetSize(0, 0);
        return span;
    }
};

TEST_F(CameraFraming, EveryLevelsFirstBoardIsOnScreenWhileWalkingAndMoreOfItWhileCarrying) {
    for (int level = 2; level <= 12; ++level) {
        SCOPED_TRACE("build index " + std::to_string(level));
        Play(level);
        ASSERT_NE(CustomCam::Instance.get(), nullptr);
        ASSERT_NEAR(CustomCam::Instance->framingStage->cameraDistance, 14, 1e-3f) << "the rig's walking distance";
        for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
            Span walking = Framed(w, h);
            ASSERT_GT(walking.points, 8);
            EXPECT_GE(walking.left, 0.0f) << w << "x" << h << ": the board's left reaches off the screen";
            EXPECT_LE(walking.right, 1.0f) << w << "x" << h << ": the board's right reaches off the screen";
        }
        // Carrying: the rig pulls back to 20 m and the board takes less of the width.
        Span walking = Framed(540, 960);
        CustomCam::Instance->SetCameraDistance(20, 0.5f);
        for (int i = 0; i < 90; ++i) game->Frame(kDt);
        Span carrying = Framed(540, 960);
        EXPECT_LT(carrying.right - carrying.left, 0.85f * (walking.right - walking.left));
        TearDown();
    }
}

}  // namespace
