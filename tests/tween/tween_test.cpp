// Single tweens: when the start value is read, killing where it stands, loops, punch, time
// scale, destroyed targets, handles, and the steady state's allocations.

#include <vector>

#include "anim/base/mathf.h"
#include "platform/core/time.h"
#include "support/alloc_counter.h"
#include "tween_fixture.h"

namespace {

// Every tween made by FloatTo reads and writes the one shared value, and writes keeps the history
// of what was set. Tests can therefore check both where the value stands and whether a tween wrote
// anything at all.
struct TweenTest : TweenFixture {
    float value = 0;
    std::vector<float> writes;
    Tween FloatTo(float end, float duration) {
        // The getter looks at value when the tween system calls it, not when FloatTo runs, so a
        // test can still move the start after creating the tween.
        return Tween::To([this] { return value; },
                         [this](float v) {
                             value = v;
                             writes.push_back(v);
                         },
                         end, duration);
    }
};

TEST_F(TweenTest, StartValueIsReadOnTheFirstUpdateAfterTheDelay) {
    value = 0;
    // With frames of 0.05 s the delay of 0.1 s takes two frames. The value is 0 at creation, 4
    // during the delay and 6 just before it ends, so the first write tells which moment the start
    // was read.
    Tween t = FloatTo(10, 1).SetEase(Ease::Linear).SetDelay(0.1f);
    value = 4;
    Run(0.05f);  // half the delay: nothing read, nothing written
    EXPECT_TRUE(writes.empty());
    value = 6;   // changed before the delay ends: the tween starts from here
    Run(0.05f);  // the delay ends; the tween starts and shows its start
    ASSERT_EQ(writes, std::vector<float>{6});
    Run(0.5f);
    // Half of the 1 s duration has passed since the start, so the value is 6 + 4 * 0.5 = 8. A
    // start of 0 would give 5 here.
    EXPECT_NEAR(value, 6 + (10 - 6) * 0.5f, 1e-4f);
    EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, KilledTweenStopsWhereItStandsAndTheNextStartsFromThere) {
    // The zoom of the camera rig: 20 over 2.5 s, replaced halfway by 14 over 1 s.
    value = 10;
    Tween first = FloatTo(20, 2.5f);
    Run(1.25f);
    // FloatTo sets no ease, so the first tween runs on the default one. The expected midpoint is
    // computed with that same curve instead of assuming 15.
    const float half = 10 + 10 * EvaluateEase(Ease::Default, 0.5f);
    ASSERT_NEAR(value, half, 1e-3f);
    first.Kill();
    EXPECT_FALSE(first.IsActive());
    const size_t writesAtKill = writes.size();
    Run(0.2f);
    EXPECT_EQ(writes.size(), writesAtKill) << "a killed tween writes nothing more";

    Tween second = FloatTo(14, 1).SetEase(Ease::Linear);
    world.Frame(dt);
    // Without a delay the start is read and the first step taken in the same frame. One frame of
    // 0.05 s in a linear 1 s tween covers a twentieth of the way from half to 14.
    EXPECT_NEAR(writes.back(), half + (14 - half) * dt, 1e-3f) << "starts from the half-tweened value";
    Run(1.0f);
    // This run adds 20 frames to the one above, one more than the second needs. The last write
    // must be the end value itself, hence the exact comparison.
    EXPECT_EQ(value, 14);
    EXPECT_FALSE(second.IsActive());
    // The history spans both tweens, so this also catches a late jump to 20 caused by the kill.
    for (float w : writes) EXPECT_LT(w, 20) << "the first tween never reaches its end";
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsCompleteOnce) {
    struct Case {
        bool complete;
        int loops;
        float expectedValue;
        int expectedCompletes;
    } cases[] = {
        {false, 1, 2.5f, 0},  // where it stands (linear, a quarter of the way)
        {true, 1, 10, 1},     // at the end
        {true, -1, 10, 1},    // endless: the end of the current loop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete);
        value = 0;
        int completes = 0, kills = 0;
        // The callbacks hold references to counters local to this pass of the loop. That works
        // because the tween is killed before they go out of scope.
        Tween t = FloatTo(10, 1).SetEase(Ease::Linear).SetLoops(c.loops);
        t.OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        Run(0.25f);
        t.Kill(c.complete);
        EXPECT_NEAR(value, c.expectedValue, 1e-4f);
        // Time runs on after the kill to show that the value stays put and that neither callback
        // fires a second time. The kill callback is expected once in all three cases, with or
        // without completion.
        Run(0.5f);
        EXPECT_NEAR(value, c.expectedValue, 1e-4f);
        EXPECT_EQ(completes, c.expectedCompletes);
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

// The time splits into finished loops and a remainder. Yoyo at 1.25 s is a quarter into the way
// back, so 0.75; Incremental at 5.25 s has added five whole steps and a quarter of the sixth, so
// 5.25.
TEST_F(TweenTest, LoopTypesTable) {
    // 0 -> 1 in 1 s, linear, sampled in quarter-second frames.
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
        bool active;
    } cases[] = {
        {LoopType::Restart, 2, 1.5f, 0.5f, true},        {LoopType::Restart, 2, 2.0f, 1.0f, false},
        {LoopType::Yoyo, 2, 1.25f, 0.75f, true},         {LoopType::Yoyo, 2, 2.0f, 0.0f, false},
        {LoopType::Yoyo, -1, 3.0f, 1.0f, true},          {LoopType::Yoyo, -1, 4.0f, 0.0f, true},
        {LoopType::Incremental, 3, 1.5f, 1.5f, true},    {LoopType::Incremental, 3, 3.0f, 3.0f, false},
        {LoopType::Incremental, -1, 5.25f, 5.25f, true},
    };
    // A quarter is exact in binary, so the summed frame times hit the loop boundaries at 2, 3 and
    // 4 s precisely and not just beside them.
    dt = 0.25f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " loops " << c.loops << " at " << c.at);
        value = 0;
        Tween t = FloatTo(1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Run(c.at);
        EXPECT_NEAR(value, c.expected, 1e-4f);
        EXPECT_EQ(t.IsActive(), c.active);
        // The cases share value, so a tween still running here would write into the next case as
        // well. For one that has already ended the call does nothing.
        t.Kill();
    }
}

TEST_F(TweenTest, BackAndForthScaleReturnsExactlyToItsStart) {
    SceneObject* button = world.CreateObject("button");
    button->transform.SetLocalScale({1, 1, 1});
    int steps = 0;
    // Four legs of 0.5 s make 2 s: out, back, out, back. The runs below stop at 0.5 s (fully out),
    // 0.75 s (halfway back) and 2 s (the end).
    Tween t = Tween::Scale(button->transform, 1.1f, 0.5f).SetLoops(4, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    Run(0.5f);
    EXPECT_NEAR(button->transform.localScale().x, 1.1f, 1e-6f);
    Run(0.25f);
    EXPECT_GT(button->transform.localScale().x, 1.0f);
    EXPECT_LT(button->transform.localScale().x, 1.1f);
    Run(1.25f);
    // The comparison is exact, so rounding left over from the legs must not remain in the scale.
    // The step callback counts the last leg too, giving 4.
    EXPECT_EQ(button->transform.localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CumulativeRotationSpinsSteadily) {
    // 7 degrees per 0.5 s loop, linear, cumulative: 14 degrees per second from upright.
    SceneObject* glow = world.CreateObject("glow");
    // The returned handle is dropped, yet the tween plays on, since the system and not the handle
    // keeps it alive. After 1 s two loops give 14 degrees, after 2.5 s five loops give 35.
    Tween::LocalRotate(glow->transform, {0, 0, 7}, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    Run(1.0f);
    EXPECT_NEAR(glow->transform.localEulerAngles().z, 14, 1e-3f);
    Run(1.5f);
    EXPECT_NEAR(glow->transform.localEulerAngles().z, 35, 1e-3f);
}

TEST_F(TweenTest, RotationTakesTheShorterWayRound) {
    SceneObject* o = world.CreateObject("o");
    o->transform.SetLocalEulerAngles({0, 0, 350});
    // From 350 to 10 the short way is 20 degrees forward, so halfway is 360, the same as 0.
    // Blending the plain numbers would pass through 180.
    Tween::LocalRotate(o->transform, {0, 0, 10}, 1).SetEase(Ease::Linear);
    Run(0.5f);
    float z = o->transform.localEulerAngles().z;
    // Just short of a full turn the angle may read 359.999 or 0.001. DeltaAngle makes both count
    // as close to 0.
    EXPECT_NEAR(Mathf::DeltaAngle(0, z), 0, 1e-3f) << "through 0, not back through 180";
    Run(0.5f);
    EXPECT_NEAR(o->transform.localEulerAngles().z, 10, 1e-3f);
}

TEST_F(TweenTest, PunchScaleSwingsOutAndReturnsExactlyToRest) {
    struct Case {
        Vec3 punch;
        float duration;
        int vibrato;
        float elasticity;
    } cases[] = {
        {{1.3f, 1.3f, 1.3f}, 0.5f, 8, 0.05f},  // the level meter's circle
        {{0.2f, 0.2f, 0.2f}, 0.2f, 1, 1.0f},   // the coin counter's pop
        {{0.2f, 0.2f, 0.2f}, 0.5f, 1, 1.0f},   // the revive countdown's number
    };
    // The shortest punch lasts 0.2 s, only four of the default frames. At 60 frames a second it
    // gets about twelve, enough to sample near the peak.
    dt = 1.0f / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        SceneObject* o = world.CreateObject("counter");
        o->transform.SetLocalScale({1, 1, 1});
        Tween t = Tween::PunchScale(o->transform, c.punch, c.duration, c.vibrato, c.elasticity);
        float peak = 1;
        // The limit of 120 frames is 2 s, four times the longest case. A punch that did not end
        // fails the check below instead of looping forever.
        for (int i = 0; i < 120 && t.IsActive(); ++i) {
            world.Frame(dt);
            peak = std::max(peak, o->transform.localScale().x);
        }
        EXPECT_FALSE(t.IsActive());
        // For a punch of 0.2 the peak must lie above 1.16 and, by the next check, not beyond 1.2
        // apart from rounding.
        EXPECT_GT(peak, 1 + 0.8f * c.punch.x) << "it swings out by about the punch";
        EXPECT_LE(peak, 1 + c.punch.x + 1e-4f);
        EXPECT_EQ(o->transform.localScale(), Vec3(1, 1, 1));
    }
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndTheirDelays) {
    SceneObject* o = world.CreateObject("o");
    Tween move = Tween::MoveY(o->transform, 10, 1).SetEase(Ease::Linear);
    // This tween is still young when time freezes: 0.5 s less the 0.2 s delay leaves 0.3. After
    // the second half second it stands at 0.8, so the frozen 2 s count for nothing.
    FloatTo(1, 1).SetEase(Ease::Linear).SetDelay(0.2f);
    Run(0.5f);
    ASSERT_NEAR(o->transform.position().y, 5, 1e-4f);
    Time::SetTimeScale(0);
    Run(2.0f);
    EXPECT_NEAR(o->transform.position().y, 5, 1e-4f);
    EXPECT_NEAR(value, 0.3f, 1e-4f);
    EXPECT_TRUE(move.IsActive());
    Time::SetTimeScale(1);
    Run(0.5f);
    EXPECT_EQ(o->transform.position().y, 10);
    EXPECT_FALSE(move.IsActive());
    EXPECT_NEAR(value, 0.8f, 1e-4f);
}

TEST_F(TweenTest, AxisMoveKeepsTheOtherCoordinates) {
    // The corridor drops to height 0 with a bounce while something else slides it sideways.
    SceneObject* corridor = world.CreateObject("corridor");
    corridor->transform.SetPosition({3, 5, 1.25f});
    Tween::MoveY(corridor->transform, 0, 1).SetEase(Ease::OutBounce);
    for (int i = 0; i < 20; ++i) {
        // The slide comes before each frame, between two writes of the tween. A tween that wrote
        // back the whole position it started with would hold x near 3.1, while twenty slides of
        // 0.1 should bring it from 3 to 5.
        corridor->transform.Translate({0.1f, 0, 0});
        world.Frame(dt);
    }
    EXPECT_NEAR(corridor->transform.position().x, 5, 1e-4f);
    EXPECT_EQ(corridor->transform.position().y, 0);
    EXPECT_EQ(corridor->transform.position().z, 1.25f);
}

TEST_F(TweenTest, FadeChangesOnlyTheAlpha) {
    Rgba colour{0.2f, 0.4f, 0.6f, 1};
    auto get = [&] { return colour; };
    auto set = [&](Rgba c) { colour = c; };
    Tween::Fade(get, set, 0, 0.3f);
    Run(0.1f);
    colour.r = 0.9f;  // another writer changes the colour: the fade keeps that
    Run(0.2f);
    EXPECT_EQ(colour, Rgba(0.9f, 0.4f, 0.6f, 0));

    // The colour tween starts from what the fade left: green 0.4 and alpha 0. Halfway to 0 and 0.5
    // they are 0.2 and 0.25.
    Tween::Color(get, set, Rgba(1, 0, 0, 0.5f), 0.2f).SetEase(Ease::Linear);
    Run(0.1f);
    EXPECT_NEAR(colour.g, 0.2f, 1e-4f);
    EXPECT_NEAR(colour.a, 0.25f, 1e-4f);
}

TEST_F(TweenTest, TweenOnADestroyedObjectEndsQuietly) {
    SceneObject* point = world.CreateObject("point");
    struct Holder : Component {
        float height = 0;
    };
    auto* holder = world.CreateObject("holder")->AddComponent<Holder>();
    int callbacks = 0;
    Tween bob = Tween::LocalMoveY(point->transform, 1.5f, 2).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    // One counter serves all three callbacks, so a single comparison after the destruction rules
    // out a call from any of them.
    bob.OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; }).OnUpdate([&] { ++callbacks; });
    // The lambdas hold only a raw pointer, which tells the system nothing about the component's
    // life. SetTarget ties the tween to it, so it stops before the pointer dangles.
    Tween bound = Tween::To([holder] { return holder->height; }, [holder](float h) { holder->height = h; }, 3, 1)
                      .SetTarget(holder);
    Run(0.5f);
    ASSERT_TRUE(bob.IsActive());
    const int updatesSoFar = callbacks;

    world.Destroy(point);
    world.Destroy(&holder->object());
    world.Frame(dt);  // the objects are only marked: the tweens stop at once anyway
    EXPECT_FALSE(bob.IsActive());
    EXPECT_FALSE(bound.IsActive());
    EXPECT_EQ(callbacks, updatesSoFar) << "no completion, kill or update calls";
    Run(1.0f);  // the objects are freed; nothing touches them
    // The ended tweens must also leave the system's count, not merely be skipped.
    EXPECT_EQ(tweens.playing(), 0);
}

TEST_F(TweenTest, HandlesGoStaleAndNeverSteerAReusedSlot) {
    Tween done = FloatTo(1, 0.1f);
    Run(0.2f);
    ASSERT_FALSE(done.IsActive());
    // The next tween may reuse the slot; the old handle must not reach it.
    float other = 0;
    Tween next = Tween::To([&] { return other; }, [&](float v) { other = v; }, 5, 1);
    done.Kill();
    done.Pause();
    // If these calls reached the new tween, each would show: Kill would end it, Pause would keep
    // it from reaching 5, and the callback would fail the test when it completes.
    done.SetEase(Ease::Linear).OnComplete([] { FAIL(); });
    EXPECT_TRUE(next.IsActive());
    Run(1.0f);
    EXPECT_EQ(other, 5);

    // A default handle refers to no tween, and calls on it must be harmless, with a duration of 0.
    Tween empty;  // never made
    empty.Kill(true);
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(empty.Duration(), 0);
}

TEST_F(TweenTest, PausedTweenHoldsUntilPlayed) {
    Tween t = FloatTo(1, 1).SetEase(Ease::Linear);
    Run(0.25f);
    t.Pause();
    Run(1.0f);
    EXPECT_NEAR(value, 0.25f, 1e-4f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    // The pause takes no playing time: 0.25 s before it and 0.75 s after it fill the 1 s duration
    // exactly.
    Run(0.75f);
    EXPECT_EQ(value, 1);
}

// FloatTo is avoided here because its history vector grows and would itself allocate.
TEST_F(TweenTest, RunningTweensAllocateNothingPerFrame) {
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 50; ++i) {
        SceneObject* o = world.CreateObject("o");
        Tween::Move(o->transform, {1, 2, 3}, 10).SetLoops(-1, LoopType::Yoyo);
        Tween::PunchScale(o->transform, {0.2f, 0.2f, 0.2f}, 10);
        Tween::LocalRotate(o->transform, {0, 0, 7}, 0.5f).SetLoops(-1, LoopType::Incremental);
        Sequence::Create()
            .Append(Tween::Fade([] { return Rgba::White(); }, [](Rgba) {}, 0, 1))
            .AppendInterval(0.5f)
            .AppendCallback([] {})
            .SetLoops(-1);
    }
    Run(0.5f);  // first updates read their start values
    // A counter that was not hooked in would report 0 and let the real check pass, so it first has
    // to see one known allocation.
    AllocCounter::Start();
    ::operator delete(::operator new(16));  // a call the compiler may not leave out
    ASSERT_EQ(AllocCounter::Stop(), 1) << "the counter sees allocations";
    AllocCounter::Start();
    // The 3 s include loop restarts, not only plain updates: the rotation loops every 0.5 s and
    // the sequence every 1.5 s.
    Run(3.0f);
    EXPECT_EQ(AllocCounter::Stop(), 0);
}

}  // namespace
