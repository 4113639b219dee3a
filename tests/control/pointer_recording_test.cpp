// Recording a run's input to a file and feeding it back: the frames come back as they were,
// with their frame steps, and bad files are refused with the line that is wrong.

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_recording.h"
#include "support/test_dir.h"

namespace {

// Checks the recorder and the replayer against each other through a real file, and then each alone
// on short inline or unusable input. The round trip keeps a snapshot of the live input state after
// each world frame and expects the replayer to rebuild equal snapshots and steps. A replayed frame
// runs in a fixed order: NextFrameDt where the step matters, then NewFrame on the state, then Poll
// to fill it.
TEST(PointerRecordingTest, RecordedFramesReplayAsTheyWereWithTheirSteps) {
    TestDir dir;
    std::string path = dir.File("roundtrip.jsonl");
    std::vector<InputFrame> live;
    std::vector<float> steps = {0.016f, 0.02f, 0.05f, 0.016f, 0.2f};  // the last one is clamped to 0.1
    {
        InputEventQueue queue;
        InputSystem input;
        input.SetSource(&queue);
        // Lives only in this block, so it is destroyed before the replayer opens the same path.
        PointerRecorder recorder(path, 42, 1.0f / 60.0f);
        ASSERT_TRUE(recorder.ok()) << recorder.error();
        // Declared after the systems it is given by pointer, so it is destroyed before them.
        World world;
        world.AddSystem(&input);
        world.AddSystem(&recorder);
        queue.Push(InputEvent::Screen(720, 1280));
        queue.Push(InputEvent::Down({100, 200}));
        world.Frame(steps[0]);
        live.push_back(input.state().Snapshot());
        queue.Push(InputEvent::Move({150.5f, 260.25f}));
        world.Frame(steps[1]);
        live.push_back(input.state().Snapshot());
        queue.Push(InputEvent::KeyPress(KeyCode::Space));
        world.Frame(steps[2]);
        live.push_back(input.state().Snapshot());
        queue.Push(InputEvent::Up({151, 261}));
        world.Frame(steps[3]);
        live.push_back(input.state().Snapshot());
        // Nothing is queued here, so the idle frame after the lift is recorded as well.
        world.Frame(steps[4]);
        live.push_back(input.state().Snapshot());
        EXPECT_EQ(recorder.framesWritten(), 5u);
    }

    PointerReplayer replay;
    std::string error;
    ASSERT_TRUE(replay.Open(path, error)) << error;
    EXPECT_EQ(replay.header().seed, 42u);
    EXPECT_FLOAT_EQ(replay.header().dt, 1.0f / 60.0f);
    ASSERT_EQ(replay.frameCount(), live.size());
    InputState state;
    for (size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE(i);
        // The argument is the fallback step. Neither 1 nor the header's 1/60 equals a recorded
        // step, so using either in place of the frame's own would fail here.
        EXPECT_FLOAT_EQ(replay.NextFrameDt(1), i == 4 ? 0.1f : steps[i]);
        // One state serves the whole loop, as in a live run, so a press or lift left over from the
        // previous frame would break the comparison.
        state.NewFrame();
        replay.Poll(state);
        EXPECT_EQ(state.Snapshot(), live[i]);
    }
    EXPECT_TRUE(replay.finished());
    EXPECT_FLOAT_EQ(replay.NextFrameDt(0.5f), 0.5f);
}

// The recording stops with the finger still down, so the replayer has to supply the lift itself:
// up on the second poll, no longer up on the third, with the pointer left at its last position.
TEST(PointerRecordingTest, AfterTheLastFrameTheFingerLiftsOnceAndStaysUp) {
    std::istringstream in(
        "{\"recording\":\"boardbrawl-input\",\"version\":1,\"seed\":3,\"dt\":0.02}\n"
        "{\"frame\":1,\"held\":true,\"down\":true,\"pos\":[10,20]}\n");
    PointerReplayer replay;
    std::string error;
    ASSERT_TRUE(replay.Read(in, "inline", error)) << error;
    EXPECT_FLOAT_EQ(replay.NextFrameDt(1), 0.02f) << "a frame without dt takes the header's";
    InputState state;
    state.NewFrame();
    replay.Poll(state);
    EXPECT_TRUE(state.pointerHeld());
    state.NewFrame();
    replay.Poll(state);
    EXPECT_FALSE(state.pointerHeld());
    EXPECT_TRUE(state.pointerUp());
    state.NewFrame();
    replay.Poll(state);
    EXPECT_FALSE(state.pointerUp());
    EXPECT_EQ(state.pointer(), Vec2(10, 20));
}

TEST(PointerRecordingTest, BadRecordingsAreRefusedWithTheLineAndLeaveNothingLoaded) {
    const std::string header = "{\"recording\":\"boardbrawl-input\",\"version\":1}\n";
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"empty", "", ":0: empty recording"},
        {"not json", "hello\n", ":1: not a JSON object"},
        {"no header", "{\"frame\":1}\n", ":1: expected the header"},
        {"future version", "{\"recording\":\"boardbrawl-input\",\"version\":9}\n", ":1: unsupported version"},
        {"frames out of order", header + "{\"frame\":2,\"held\":false}\n", ":2: expected \"frame\": 1"},
        {"bad position", header + "{\"frame\":1,\"pos\":[1]}\n", ":2: malformed frame"},
        {"negative step", header + "{\"frame\":1,\"dt\":-1}\n", ":2: \"dt\" must be"},
        {"bad later line", header + "{\"frame\":1}\n{\"frame\":2,\"held\":3}\n", ":3: malformed frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        PointerReplayer replay;
        std::string error;
        EXPECT_FALSE(replay.Read(in, "rec.jsonl", error));
        EXPECT_NE(error.find(std::string("rec.jsonl") + c.expected), std::string::npos) << error;
        EXPECT_FALSE(replay.loaded());
        // Matters most for the bad later line: frame 1 was valid, yet it must not remain loaded.
        EXPECT_EQ(replay.frameCount(), 0u);
    }
    PointerReplayer missing;
    std::string error;
    // The temporary directory object lives until the end of this statement, so it outlasts the
    // Open call.
    EXPECT_FALSE(missing.Open(TestDir().File("does_not_exist.jsonl"), error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// Record must stay harmless after a failed open, since it is called here without checking ok(),
// and the frame must not be counted.
TEST(PointerRecordingTest, ARecorderThatCannotCreateItsFileSaysSoAndWritesNothing) {
    PointerRecorder recorder("/nonexistent-dir/rec.jsonl", 1, 0.02f);
    EXPECT_FALSE(recorder.ok());
    EXPECT_NE(recorder.error().find("/nonexistent-dir/rec.jsonl"), std::string::npos);
    InputState state;
    recorder.Record(state, 0.02f);
    EXPECT_EQ(recorder.framesWritten(), 0u);
}

}  // namespace
