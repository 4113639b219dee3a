// A recorded drive replayed: the same input and seed give the same run, bit for bit.

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "movement_rig.h"
#include "platform/input/pointer_recording.h"
#include "support/test_dir.h"

namespace {

constexpr int kFrames = 150;

// Drives a figure on a floor with a step and a wall to bump into; records when asked.
Vec3 Drive(InputSource* replay, const std::string& recordTo) {
    MovementRig rig;
    std::unique_ptr<PointerRecorder> recorder;
    if (!recordTo.empty()) {
        recorder = std::make_unique<PointerRecorder>(recordTo, 1, MovementRig::kStep);
        rig.world.AddSystem(recorder.get());
    }
    if (replay) rig.input.SetSource(replay);
    rig.MakeFloor(30, 30);
    SceneObject* wall = rig.world.CreateObject("Wall");
    wall->transform.SetPosition({4, 1, 3});
    MovementRig::AddBox(*wall, {1, 2, 6});
    NewJoystickController* c = rig.MakePlayerRoot({0, 0.01f, 0});
    for (int f = 0; f < kFrames; ++f) {
        if (!replay) {
            // Up, a curve to the right into the wall, a lift, a new touch down-left.
            Vec2 centre{500, 700};
            if (f == 5) rig.Press(centre);
            if (f > 5 && f < 60) rig.Move(centre + Vec2{f * 3.0f, 200.0f - f});
            if (f == 60) rig.Release(centre);
            if (f == 70) rig.Press({800, 1200});
            if (f > 70 && f < 140) rig.Move(Vec2{800, 1200} + Vec2{-150, -(f - 70) * 2.0f});
            if (f == 140) rig.Release({650, 1060});
        }
        rig.Step();
    }
    Vec3 end = c->object().transform.position();
    if (recorder) rig.world.RemoveSystem(recorder.get());
    return end;
}

TEST(ReplayDriveTest, AReplayReproducesTheRecordedRunExactly) {
    TestDir dir;
    std::string path = dir.File("drive.jsonl");
    Vec3 live = Drive(nullptr, path);
    EXPECT_GT(Vec3::Distance(live, Vec3{0, 0, 0}), 2) << "the drive went somewhere";

    Vec3 replayed[2];
    for (Vec3& end : replayed) {
        PointerReplayer replay;
        std::string error;
        ASSERT_TRUE(replay.Open(path, error)) << error;
        EXPECT_EQ(replay.frameCount(), static_cast<size_t>(kFrames));
        end = Drive(&replay, "");
    }
    // Bit for bit: the same floats, not merely close ones.
    EXPECT_EQ(replayed[0], replayed[1]);
    EXPECT_EQ(replayed[0], live);
}

}  // namespace
