// Framing and noise: where the camera stands for its target, distance changes at run time,
// damping, following stopped and resumed, and the shake's gain.

#include <vector>

#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"
#include "vcam_fixture.h"

namespace {

using VirtualCameraTest = VcamFixture;

TEST_F(VirtualCameraTest, FramingPutsTheTargetAtItsScreenPositionAndDistance) {
    struct Case {
        float pitch, yaw, distance;
        Vec2 screen;
        Vec3 offset;
    } cases[] = {
        {90, 0, 10, {0.5f, 0.5f}, {}},         // straight down
        {50, 0, 14, {0.5f, 0.5f}, {}},         // the game's view: behind and above, looking along +z
        {50, 0, 14, {0.5f, 0.4f}, {0, 1, 0}},  // target a little below the middle, chest height
        {35, 90, 20, {0.3f, 0.65f}, {0.5f, 0, 0}},
    };
    VirtualCamera* cam = MakeCamera("vcam", 10, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " yaw " << c.yaw);
        cam->pitch = c.pitch;
        cam->yaw = c.yaw;
        cam->cameraDistance = c.distance;
        cam->screenPosition = c.screen;
        cam->trackedOffset = c.offset;
        world.Frame(dt);
        Vec3 tracked = target->transform.position() + c.offset;
        Vec3 seen = Project(tracked, cam->fieldOfView);
        EXPECT_NEAR(seen.x, c.screen.x, 1e-4f);
        EXPECT_NEAR(seen.y, c.screen.y, 1e-4f);
        EXPECT_NEAR(seen.z, c.distance, 1e-3f);
        Vec3 forward = brain->transform().forward();
        EXPECT_NEAR(Vec3::Angle(forward, Vec3::ProjectOnPlane(forward, Vec3::Up())), c.pitch < 90 ? c.pitch : 90,
                    1e-2f);
    }
    // Straight down from 10 m: directly above the target.
    cam->pitch = 90;
    cam->yaw = 0;
    cam->cameraDistance = 10;
    cam->screenPosition = {0.5f, 0.5f};
    cam->trackedOffset = {};
    world.Frame(dt);
    EXPECT_NEAR(Vec3::Distance(CameraPosition(), {2, 10, 3}), 0, 1e-4f);
}

TEST_F(VirtualCameraTest, DistanceChangesAtRunTimeAndDampingEasesTowardsIt) {
    VirtualCamera* cam = MakeCamera("vcam", 10, 14, 50);
    Run(0.1f);
    EXPECT_NEAR(Vec3::Distance(CameraPosition(), target->transform.position()), 14, 1e-3f);
    cam->cameraDistance = 20;
    world.Frame(dt);
    EXPECT_NEAR(Vec3::Distance(CameraPosition(), target->transform.position()), 20, 1e-3f) << "undamped: at once";

    cam->damping = {0, 0, 1};
    cam->cameraDistance = 14;
    world.Frame(dt);
    // One frame closes 1 - exp(-4.605 dt / damping) of the gap.
    EXPECT_NEAR(Vec3::Distance(CameraPosition(), target->transform.position()),
                20 - 6 * (1 - std::exp(-4.60517f * dt / 1)), 1e-3f);
    Run(0.95f);  // one damping time in all: 99 % of the way
    EXPECT_NEAR(Vec3::Distance(CameraPosition(), target->transform.position()), 14.06f, 0.01f);
}

// On a narrow screen the vertical angle widens until the view is as wide as asked; on a wide one
// the vertical angle holds. The target still sits at its screen position.
TEST_F(VirtualCameraTest, AHorizontalFieldOfViewWidensTheLensOnNarrowScreens) {
    struct Case {
        float aspect, horizontal, vertical;  // expected vertical angle, degrees
    } cases[] = {
        {1080.0f / 1920.0f, 52, 2 * std::atan(std::tan(26 * Mathf::Deg2Rad) / (1080.0f / 1920.0f)) * Mathf::Rad2Deg},
        {16.0f / 9.0f, 52, 60},  // wide enough already
        {1080.0f / 1920.0f, 0, 60},
    };
    VirtualCamera* cam = MakeCamera("vcam", 10, 14, 55);
    cam->screenPosition = {0.3f, 0.3f};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "aspect " << k.aspect << " horizontal " << k.horizontal);
        brain->aspect = k.aspect;
        cam->horizontalFieldOfView = k.horizontal;
        cam->SnapNextUpdate();
        world.Frame(dt);
        EXPECT_NEAR(cam->state().fieldOfView, k.vertical, 1e-3f);
        Vec3 seen = Project(target->transform.position(), cam->state().fieldOfView);
        EXPECT_NEAR(seen.x, 0.3f, 1e-4f);
        EXPECT_NEAR(seen.y, 0.3f, 1e-4f);
        // The view's width at the target's depth, in viewport widths: 1 when the angle is kept.
        float tanH = std::tan(cam->state().fieldOfView * 0.5f * Mathf::Deg2Rad) * k.aspect;
        if (k.horizontal > 0) {
            EXPECT_GE(tanH, std::tan(k.horizontal * 0.5f * Mathf::Deg2Rad) - 1e-5f);
        }
    }
}

// Within the dead zone the target moves across the screen and the camera stays; past it the
// camera follows by what the target is past it. A new target is framed at once.
TEST_F(VirtualCameraTest, ADeadZoneLetsTheTargetMoveSidewaysUntilItsEdge) {
    VirtualCamera* cam = MakeCamera("vcam", 10, 14, 55);
    cam->deadZoneWidth = 0.4f;
    cam->screenPosition = {0.5f, 0.5f};
    world.Frame(dt);
    Vec3 start = CameraPosition();
    float fov = cam->state().fieldOfView;
    target->transform.SetPosition({3, 0, 3});  // a metre to the right
    world.Frame(dt);
    EXPECT_EQ(CameraPosition(), start) << "inside the zone";
    EXPECT_GT(Project(target->transform.position(), fov).x, 0.55f);
    target->transform.SetPosition({12, 0, 3});
    world.Frame(dt);
    EXPECT_NEAR(Project(target->transform.position(), fov).x, 0.7f, 1e-3f) << "held at the zone's edge";
    // Away along the view the camera follows at once: the zone is only sideways.
    target->transform.SetPosition({12, 0, 8});
    world.Frame(dt);
    EXPECT_NEAR(Project(target->transform.position(), fov).y, 0.5f, 1e-3f);
    // Another target is framed where the screen position says, zone or not.
    SceneObject* other = world.CreateObject("Other");
    other->transform.SetPosition({-20, 0, 0});
    cam->follow = other;
    world.Frame(dt);
    EXPECT_NEAR(Project(other->transform.position(), fov).x, 0.5f, 1e-3f);
}

TEST_F(VirtualCameraTest, WithoutAFollowTargetTheCameraHoldsThenFollowsAgain) {
    VirtualCamera* cam = MakeCamera("vcam", 10, 14, 50);
    Run(0.1f);
    const Vec3 before = CameraPosition();
    cam->follow = nullptr;  // the player fell into the death zone
    for (int i = 0; i < 10; ++i) {
        target->transform.Translate({0, -1, 0});
        world.Frame(dt);
    }
    EXPECT_EQ(CameraPosition(), before);
    cam->follow = target;  // saved: back on the board
    world.Frame(dt);
    EXPECT_NEAR(Vec3::Distance(CameraPosition(), before + Vec3(0, -10, 0)), 0, 1e-3f);

    // A destroyed target reads as none: the camera holds as well.
    world.Destroy(target);
    Run(0.2f);
    EXPECT_NEAR(Vec3::Distance(CameraPosition(), before + Vec3(0, -10, 0)), 0, 1e-3f);
}

TEST_F(VirtualCameraTest, NoiseIsOffAtGainZeroAndBoundedByTheAmplitudesWhenOn) {
    VirtualCamera* cam = MakeCamera("vcam", 10, 14, 50);
    cam->noiseSeed = 3;
    for (int i = 0; i < 30; ++i) {
        world.Frame(dt);
        ASSERT_EQ(CameraPosition(), cam->framedPosition()) << "frame " << i;
        ASSERT_EQ(brain->transform().rotation(), Quat::Euler(50, 0, 0));
    }
    cam->noiseAmplitudeGain = 2;  // a shake
    float largest = 0, largestTurn = 0;
    const float bound = (cam->noisePositionAmplitude * 2).Length();
    for (int i = 0; i < 30; ++i) {
        world.Frame(dt);
        float off = Vec3::Distance(CameraPosition(), cam->framedPosition());
        EXPECT_LE(off, bound + 1e-4f);
        largest = std::max(largest, off);
        largestTurn = std::max(largestTurn, Quat::Angle(brain->transform().rotation(), Quat::Euler(50, 0, 0)));
    }
    EXPECT_GT(largest, 0.05f);
    EXPECT_GT(largestTurn, 0.1f);
    cam->noiseAmplitudeGain = 0;  // the shake's end
    world.Frame(dt);
    EXPECT_EQ(CameraPosition(), cam->framedPosition());
}

TEST_F(VirtualCameraTest, SameSeedShakesTheSameWayInAnotherWorld) {
    auto run = [](int seed) {
        VcamSystem system;
        World w{WorldConfig{.maximumDeltaTime = 1.0f}};
        w.AddSystem(&system);
        SceneObject* t = w.CreateObject("t");
        w.CreateObject("cam")->AddComponent<CameraBrain>();
        auto* c = w.CreateObject("vcam")->AddComponent<VirtualCamera>();
        c->follow = t;
        c->noiseAmplitudeGain = 2;
        c->noiseSeed = seed;
        std::vector<Vec3> positions;
        for (int i = 0; i < 40; ++i) {
            w.Frame(1.0f / 60);
            positions.push_back(c->state().position);
        }
        return positions;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST_F(VirtualCameraTest, TweensDriveTheStagesAndEndWithTheCamera) {
    // How the camera rig shakes and zooms: tweens on the camera's settings, tied to it.
    Tweens tweens;
    world.AddSystem(&tweens);
    VirtualCamera* cam = MakeCamera("vcam", 10, 14, 50);
    auto shake = [cam](float intensity, float time) {
        Sequence::Create()
            .AppendCallback([cam, intensity] { cam->noiseAmplitudeGain = intensity; })
            .AppendInterval(time)
            .AppendCallback([cam] { cam->noiseAmplitudeGain = 0; })
            .SetTarget(cam);
    };
    auto zoom = [cam](float distance, float time) {
        return Tween::To([cam] { return cam->cameraDistance; }, [cam](float d) { cam->cameraDistance = d; }, distance,
                         time)
            .SetTarget(cam);
    };
    shake(2, 0.3f);
    Tween z = zoom(20, 2.5f);
    world.Frame(dt);
    EXPECT_EQ(cam->noiseAmplitudeGain, 2);
    EXPECT_NE(CameraPosition(), cam->framedPosition());
    Run(0.25f);
    EXPECT_EQ(cam->noiseAmplitudeGain, 0);
    EXPECT_EQ(CameraPosition(), cam->framedPosition());
    EXPECT_GT(cam->cameraDistance, 14);
    EXPECT_NEAR(Vec3::Distance(CameraPosition(), target->transform.position()), cam->cameraDistance, 1e-3f);

    shake(2, 0.3f);
    world.Destroy(&cam->object());
    Run(0.5f);  // the camera is gone: its tweens end without touching it
    EXPECT_FALSE(z.IsActive());
    EXPECT_EQ(tweens.playing(), 0);
    world.RemoveSystem(&tweens);
}

}  // namespace
