// Sequences: callbacks and intervals (the camera shake), chained and joined tweens, loops,
// completion starting the next sequence, and ending with a destroyed target.

#include <utility>
#include <vector>

#include "tween_fixture.h"

namespace {

struct SequenceTest : TweenFixture {
    float gain = 0;
    std::vector<std::pair<double, float>> gainWrites;  ///< (game time, value)

    void SetGain(float g) {
        gain = g;
        gainWrites.emplace_back(Now(), g);
    }
    /// The camera rig's shake: gain now, back to 0 after `time`; no handle kept.
    void Shake(float intensity, float time) {
        Sequence::Create()
            .AppendCallback([this, intensity] { SetGain(intensity); })
            .AppendInterval(time)
            .AppendCallback([this] { SetGain(0); });
    }
};

TEST_F(SequenceTest, OverlappingShakesEachSetTheGainBackToZero) {
    Shake(2, 0.3f);
    Run(0.2f);
    Shake(2, 0.3f);
    Run(0.5f);
    // The first callback runs on the library's next update; each end writes 0 on time, the
    // first cutting the second shake short.
    std::vector<std::pair<double, float>> expected = {{0.05, 2}, {0.25, 2}, {0.3, 0}, {0.5, 0}};
    ASSERT_EQ(gainWrites.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(gainWrites[i].first, expected[i].first, 1e-4) << i;
        EXPECT_EQ(gainWrites[i].second, expected[i].second) << i;
    }
    EXPECT_EQ(tweens.playing(), 0);
}

TEST_F(SequenceTest, AppendedTweensChainJoinedOnesRunAlongside) {
    SceneObject* o = world.CreateObject("o");
    float alpha = 1;
    int completes = 0;
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveX(o->transform, 1, 1).SetEase(Ease::Linear))
        .Append(Tween::MoveX(o->transform, 3, 1).SetEase(Ease::Linear))  // starts where the first ends
        .Join(Tween::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .OnComplete([&] { ++completes; });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    Run(0.5f);
    EXPECT_NEAR(o->transform.position().x, 0.5f, 1e-4f);
    EXPECT_EQ(alpha, 1) << "the joined tween waits for its place on the timeline";
    Run(0.75f);
    EXPECT_NEAR(o->transform.position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    Run(0.75f);
    EXPECT_EQ(o->transform.position().x, 3);
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(completes, 0) << "the interval is still running";
    Run(0.5f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ZeroLengthTweensAndJumpsOverShortTweensLandOnTheirEnds) {
    SceneObject* ring = world.CreateObject("ring");
    float alpha = 0;
    Sequence::Create()
        .Append(Tween::Scale(ring->transform, 4, 0.2f))
        .Join(Tween::To([&] { return alpha; }, [&](float a) { alpha = a; }, 1, 0))  // at once
        .Append(Tween::Scale(ring->transform, 2, 0.05f));
    dt = 0.1f;
    world.Frame(dt);
    EXPECT_EQ(alpha, 1);
    world.Frame(dt);
    world.Frame(dt);  // from 0.2 to 0.3: the 0.05 s tween is passed over within one frame
    EXPECT_EQ(ring->transform.localScale(), Vec3(2, 2, 2));
}

TEST_F(SequenceTest, RestartingLoopReplaysFromTheCapturedStarts) {
    // The invincibility rainbow: colour steps looped for ever, each pass from its beginning.
    Rgba emission = Rgba::Black();
    std::vector<Rgba> passEnds;
    Sequence s = Sequence::Create();
    for (int i = 0; i < 4; ++i)
        s.Append(Tween::Color([&] { return emission; }, [&](Rgba c) { emission = c; },
                              Rgba::FromHSV(i / 4.0f, 1, 0.24f), 0.15f)
                     .SetEase(Ease::Linear));
    s.SetLoops(-1).OnStepComplete([&] { passEnds.push_back(emission); });
    Run(0.6f * 3);
    ASSERT_EQ(passEnds.size(), 3u);
    for (const Rgba& c : passEnds) {
        EXPECT_NEAR(c.r, Rgba::FromHSV(0.75f, 1, 0.24f).r, 1e-4f);
        EXPECT_NEAR(c.b, Rgba::FromHSV(0.75f, 1, 0.24f).b, 1e-4f);
    }
    world.Frame(0.075f);  // halfway through the first step of the fourth pass: from the captured start
    Rgba firstStepHalf = Rgba::Lerp(Rgba::Black(), Rgba::FromHSV(0, 1, 0.24f), 0.5f);
    EXPECT_NEAR(emission.r, firstStepHalf.r, 1e-3f);
    EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTest, BackAndForthSequencePlaysBackwardsAndFiresCallbacksOnEachCrossing) {
    SceneObject* o = world.CreateObject("o");
    std::vector<double> crossings;
    Sequence::Create()
        .Append(Tween::MoveX(o->transform, 1, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.25f, [&] { crossings.push_back(Now()); })
        .Append(Tween::MoveX(o->transform, 2, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Run(1.25f);
    EXPECT_NEAR(o->transform.position().x, 1.5f, 1e-4f);
    Run(0.75f);
    EXPECT_NEAR(o->transform.position().x, 0, 1e-4f);
    ASSERT_EQ(crossings.size(), 2u);
    EXPECT_NEAR(crossings[0], 0.25, 1e-4);
    EXPECT_NEAR(crossings[1], 1.75, 1e-4);
}

TEST_F(SequenceTest, CompletionCanStartTheNextSequenceUntilKilled) {
    // The reward rocking: every completed swing builds the next one; killing the current one
    // ends the chain.
    SceneObject* text = world.CreateObject("text");
    Sequence current;
    int built = 0;
    std::function<void()> play = [&] {
        ++built;
        float a = built % 2 ? -5.0f : -9.0f;
        current = Sequence::Create();
        current.Append(Tween::LocalRotate(text->transform, {0, 0, a}, 0.75f))
            .Append(Tween::LocalRotate(text->transform, {0, 0, 7}, 0.75f))
            .OnComplete(play);
    };
    play();
    Run(3.1f);
    EXPECT_EQ(built, 3);
    current.Kill();
    Run(3.0f);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(tweens.playing(), 0);
}

TEST_F(SequenceTest, SequenceEndsQuietlyWhenATweenInsideLosesItsObject) {
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b");
    int calls = 0;
    Sequence s = Sequence::Create();
    s.Append(Tween::Scale(a->transform, 8, 0.2f))
        .Join(Tween::Scale(b->transform, 2, 0.4f))
        .AppendCallback([&] { ++calls; })
        .OnComplete([&] { ++calls; });
    Run(0.1f);
    world.Destroy(b);
    Run(0.5f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(calls, 0);
    EXPECT_LT(a->transform.localScale().x, 8) << "stopped where it stood";
}

TEST_F(SequenceTest, StartedSequenceCannotBeExtendedAndNestedTweensAreSteeredThroughIt) {
    float v = 0;
    Tween inner = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1, 1).SetEase(Ease::Linear);
    Sequence s = Sequence::Create();
    s.Append(inner);
    Run(0.5f);
    inner.Kill();         // ignored: the sequence drives it
    s.AppendInterval(5);  // ignored: the timeline is fixed once playing
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    Run(0.5f);
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

}  // namespace
