// The brain: the live camera of highest priority drives the view, changes blend, and the
// brain runs after the game's late updates.

#include <vector>

#include "vcam_fixture.h"

namespace {

using CameraBrainTest = VcamFixture;

TEST_F(CameraBrainTest, FollowsTheHigherPriorityCameraAndBlendsOnChange) {
    VirtualCamera* game = MakeCamera("game", 10, 14, 50);
    VirtualCamera* shop = MakeCamera("shop", 5, 6, 20);
    world.Frame(dt);
    EXPECT_EQ(brain->liveCamera(), game);
    EXPECT_FALSE(brain->isBlending()) << "the first view is a cut";
    EXPECT_EQ(CameraPosition(), game->state().position);
    // Both views are copied while the target stands still and serve as fixed end points for the
    // blends below.
    const Vec3 gameView = game->state().position, shopView = shop->state().position;

    game->priority = 0;  // the skin shop opens
    brain->blendTime = 0.5f;
    // Four steps of 0.125 fill the blend time of 0.5, and the frame that switches cameras already
    // counts as the first. Two steps give 0.25 / 0.5, the halfway point. These values are exact in
    // binary, so the fourth step ends the blend without a rounding remainder.
    dt = 0.125f;
    world.Frame(dt);
    EXPECT_EQ(brain->liveCamera(), shop);
    EXPECT_TRUE(brain->isBlending());
    world.Frame(dt);  // halfway: the eased weight is one half
    EXPECT_NEAR(Vec3::Distance(CameraPosition(), Vec3::Lerp(gameView, shopView, 0.5f)), 0, 1e-4f);
    world.Frame(dt);
    world.Frame(dt);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(CameraPosition(), shopView);
    EXPECT_NEAR(Quat::Angle(brain->transform().rotation(), Quat::Euler(20, 0, 0)), 0, 1e-2f);

    game->priority = 10;  // the shop closes
    world.Frame(dt);
    EXPECT_EQ(brain->liveCamera(), game);
    EXPECT_TRUE(brain->isBlending());
    // One step of 0.5 on top of the 0.125 already spent runs past the blend time; the view must
    // stop at the camera's position and not overshoot.
    world.Frame(dt * 4);
    EXPECT_EQ(CameraPosition(), gameView);
}

TEST_F(CameraBrainTest, DisabledCamerasDropOutAndTiesGoToTheLastEnabled) {
    VirtualCamera* a = MakeCamera("a", 10, 14, 50);
    VirtualCamera* b = MakeCamera("b", 10, 8, 30);
    brain->blendTime = 0;  // cuts, to read the choice frame by frame
    world.Frame(dt);
    EXPECT_EQ(brain->liveCamera(), b);
    b->object().SetActive(false);
    world.Frame(dt);
    EXPECT_EQ(brain->liveCamera(), a);
    EXPECT_EQ(CameraPosition(), a->state().position);
    // Switching b on again makes it the most recently enabled, so it wins the tie at priority 10
    // once more.
    b->object().SetActive(true);
    world.Frame(dt);
    EXPECT_EQ(brain->liveCamera(), b);
    world.Destroy(&b->object());
    // The choice is read after two frames, so the test does not demand that the switch happens in
    // the first.
    world.Frame(dt);
    world.Frame(dt);
    EXPECT_EQ(brain->liveCamera(), a);

    a->SetEnabled(false);  // no camera at all: the view holds
    // Copied before the target moves; a view that still followed would shift with it.
    const Vec3 held = CameraPosition();
    target->transform.Translate({5, 0, 0});
    world.Frame(dt);
    EXPECT_EQ(CameraPosition(), held);
}

TEST_F(CameraBrainTest, FramesWhereTheGamesLateUpdatesLeftTheTarget) {
    // Moves the target one unit in each late update. A brain that ran earlier would frame the
    // previous position and miss by that whole unit, far beyond the tolerance of 1e-4.
    struct LateMover : Component {
        void LateUpdate() override { transform().Translate({0, 0, 1}); }
    };
    VirtualCamera* cam = MakeCamera("vcam", 10, 14, 90);
    target->AddComponent<LateMover>();
    std::vector<float> fovs;
    brain->onFieldOfView = [&](float f) { fovs.push_back(f); };
    cam->fieldOfView = 40;
    for (int i = 0; i < 3; ++i) {
        world.Frame(dt);
        Vec3 p = target->transform.position();
        EXPECT_NEAR(Vec3::Distance(CameraPosition(), p + Vec3(0, 14, 0)), 0, 1e-4f) << "frame " << i;
    }
    // The callback is expected once per frame, even though the value stays the same.
    EXPECT_EQ(fovs, (std::vector<float>{40, 40, 40}));
}

}  // namespace
