// The primary pointer from SDL events, the per-frame state, and recording and replaying it.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input_pump.h"

namespace {
// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, so x = 0.25 is
// a quarter of the way across whatever its size.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// SDL_Event is a union, so the fields filled must be those of the event's type. A `which` of
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch; the tests pass 0 for a real
// mouse.
SDL_Event Mouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL's event queue, the pump and an input system, as the window wires them.
class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The queue belongs to the process, so events left by an earlier test would otherwise be
        // counted in this one's first frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // A 540 x 960 point window drawn at 1080 x 1920 pixels (high DPI).
        pump.SetWindowSize(540, 960, 1080, 1920);
        // The pump has to be the source before the first BeginFrame, which builds the frame's
        // state from what PumpAll took out of SDL's queue.
        input.SetSource(&pump);
        world.AddSystem(&input);
    }
    // SDL counts the users of a subsystem, so each SetUp needs this matching quit.
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // Pushes a frame's events through SDL's queue and runs the frame start.
    void Frame(std::initializer_list<SDL_Event> events) {
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error.
        for (SDL_Event e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        pump.PumpAll();
        input.BeginFrame();
        // Adds 1 in a frame that shows the edge, so a test can count presses and releases over
        // several calls of Frame.
        downs += Input::GetMouseButtonDown(0);
        ups += Input::GetMouseButtonUp(0);
    }

    // The world is declared after the pump and the input system and so is destroyed before them,
    // while the pointers it was given still hold.
    SdlInputPump pump;
    InputSystem input;
    World world;  // what Input:: reads: the current world's input
    int downs = 0, ups = 0;
};
}  // namespace

TEST_F(PointerTest, ATouchAndTheMouseEventsMadeFromItCountAsOnePress) {
    // Both sources name the same spot: 0.25 of 1080 pixels is 270, and 135 points at 2 pixels a
    // point is 270 too. Counting both presses would make `downs` 2.
    Frame({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f), Mouse(SDL_MOUSEMOTION, SDL_TOUCH_MOUSEID, 135, 240),
           Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 135, 240)});
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1)) << "only button 0 is the pointer";
    Vec3 p = Input::mousePosition();
    EXPECT_FLOAT_EQ(p.x, 270);
    EXPECT_FLOAT_EQ(p.y, 1440) << "a quarter down from the top is three quarters up from the bottom";
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);

    Frame({});
    EXPECT_EQ(downs, 1) << "pressed only in the frame it went down";
    EXPECT_TRUE(Input::GetMouseButton(0));

    // The release carries a new position, and the pointer takes it: half of 1920 pixels from the
    // top is 960 from the bottom.
    Frame({Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 270, 480)});
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 960);
}

TEST_F(PointerTest, TheMouseIsThePointerInHighDpiPixelsFromTheBottomLeft) {
    // 100 points across are 200 pixels. 900 points down are 1800 pixels, which leaves 120 from the
    // bottom.
    Frame({Mouse(SDL_MOUSEMOTION, 0, 100, 900)});
    EXPECT_EQ(downs, 0) << "moving is not pressing";
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 200);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 1920 - 1800);
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 0, 100, 900)});
    // No motion event comes before this release at x = 110, yet the pointer ends at 220 pixels: a
    // button event moves it as well.
    Frame({Mouse(SDL_MOUSEBUTTONUP, 0, 110, 900)});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 220);
}

TEST_F(PointerTest, OnlyTheFirstFingerIsThePointer) {
    Frame({Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f)});
    // Finger 2 goes through a whole press, move and release while finger 1 is still down. The
    // pointer stays at finger 1's 0.1 of 1080, which is 108.
    Frame({Finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f), Finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f),
           Finger(SDL_FINGERUP, 2, 0.8f, 0.8f)});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0) << "a second finger lifting does not release the pointer";
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 108) << "nor does it move it";
    Frame({Finger(SDL_FINGERUP, 1, 0.1f, 0.1f)});
    EXPECT_EQ(ups, 1);
}

TEST_F(PointerTest, APressAndReleaseWithinOneFrameShowBothEdges) {
    // The held state follows the last event, the release, while both edges are kept for the frame.
    Frame({Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), Finger(SDL_FINGERUP, 3, 0.5f, 0.5f)});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(PointerTest, KeysArePressedOnceAndRepeatsAreIgnored) {
    SDL_Event down{}, repeat{}, up{};
    down.type = repeat.type = SDL_KEYDOWN;
    up.type = SDL_KEYUP;
    down.key.keysym.sym = repeat.key.keysym.sym = up.key.keysym.sym = SDLK_d;
    // SDL sets `repeat` on the key-down events it sends while a key is held.
    repeat.key.repeat = 1;
    Frame({down});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    Frame({repeat});
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    Frame({up});
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
}

TEST(InputRecording, AReplayedRunSeesTheSameInputFrameByFrame) {
    InputEventQueue script;
    std::vector<InputFrame> recorded;
    {
        // The recorded run has a world and an input system of its own, gone before the replay
        // starts, so no state can leak from one to the other.
        World world;
        InputSystem input;
        input.SetSource(&script);
        input.SetRecording(true);
        world.AddSystem(&input);
        const std::vector<std::vector<InputEvent>> frames = {
            {InputEvent::Screen(540, 960), InputEvent::Down({10, 20})},
            {InputEvent::Move({30, 40}), InputEvent::KeyPress(KeyCode::Space)},
            {},
            {InputEvent::Up({35, 45}), InputEvent::Down({100, 200}), InputEvent::KeyRelease(KeyCode::Space)},
            {InputEvent::Up({100, 200})},
        };
        for (auto& f : frames) {
            for (auto& e : f) script.Push(e);
            world.Frame(1 / 60.0f);
        }
        // Copied out of the block because the input system that holds the recording ends with it.
        recorded = input.recording();
        world.RemoveSystem(&input);
    }
    // One record for each world.Frame, the empty third frame included.
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_TRUE(recorded[3].pointerUp && recorded[3].pointerDown && recorded[3].pointerHeld)
        << "release and press again";

    // Through JSON and back, as a recording file would.
    std::vector<InputFrame> loaded;
    // Goes through text and not just a JSON object, so the numbers must survive printing and
    // parsing for the exact comparison below.
    for (auto& f : recorded) {
        InputFrame g;
        ASSERT_TRUE(InputFrame::FromJson(nlohmann::json::parse(f.ToJson().dump()), g));
        loaded.push_back(g);
    }
    InputReplay replay(loaded);
    World world;
    InputSystem input;
    input.SetSource(&replay);
    world.AddSystem(&input);
    for (size_t i = 0; i < recorded.size(); ++i) {
        world.Frame(1 / 60.0f);
        EXPECT_EQ(input.state().Snapshot(), recorded[i]) << "frame " << i;
    }
    // A sixth frame, one more than was recorded.
    world.Frame(1 / 60.0f);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "after the recording the pointer is idle";
    world.RemoveSystem(&input);

    InputFrame bad;
    // Refused in turn: a position with a single coordinate, a screen of zero width and a key
    // number out of range.
    EXPECT_FALSE(InputFrame::FromJson(nlohmann::json::parse(R"({"pos": [1]})"), bad));
    EXPECT_FALSE(InputFrame::FromJson(nlohmann::json::parse(R"({"screen": [0, 10]})"), bad));
    EXPECT_FALSE(InputFrame::FromJson(nlohmann::json::parse(R"({"keys": [99999]})"), bad));
}
