// Floating texts: the drift in screen fractions, removal when the move curve ends, the
// optional colour, scale and image animations, and the warning for a missing move curve.

#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/assets/instantiate.h"
#include "platform/input/input_system.h"

class MagicTextTest : public HudFixture {
protected:
    InputSystem inputSystem;
    InputState& input = inputSystem.state();  // the screen size Screen:: reads

    MagicTextTest() { world.AddSystem(&inputSystem); }

    /// A label with a MagicText at a screen position, drifting linearly for `life` seconds.
    MagicText* MakeText(Vec3 at, float life, float xMove, float yMove) {
        // Nothing starts the animation here: the caller calls Animate() or sets animateOnAwake.
        // The object owns the returned component, so the pointer dangles once the text is removed;
        // tests that watch for removal hold a Ref to the object instead.
        SceneObject* o = world.CreateObject("Floating");
        o->transform.SetPosition(at);
        Text* label = o->AddComponent<Text>();
        label->color = Rgba(0.2f, 0.4f, 0.6f, 1);
        MagicText* m = o->AddComponent<MagicText>();
        m->moveCurve = Curve::Linear(0, 0, life, 1);
        m->xMovement = xMove;
        m->yMovement = yMove;
        return m;
    }
};

TEST_F(MagicTextTest, DriftsByAFractionOfTheScreenAndIsRemovedWhenTheMoveCurveEnds) {
    struct Case {
        // The drift is the movement times the matching screen side: 0.1 * 1920 = 192 up, and for
        // the second case 0.25 * 720 = 180 across and -0.05 * 1280 = -64.
        int w, h;
        float xMove, yMove;
        Vec3 drift;
    };
    const Case cases[] = {
        {1080, 1920, 0.0f, 0.1f, {0, 192, 0}},
        {720, 1280, 0.25f, -0.05f, {180, -64, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        input.SetScreenSize(c.w, c.h);
        const Vec3 start{300, 900, 0};
        MagicText* m = MakeText(start, 0.5f, c.xMove, c.yMove);
        ::Ref<SceneObject> obj = &m->object();
        world.Frame(kDt);
        m->Animate();
        const double began = Now();
        // Refreshed only while the object lives, so it ends as the last position that was on show.
        Vec3 last = obj->transform.position();
        double removedAt = -1;
        // Sixty frames are 1 s, twice the text's life. If it is never removed, removedAt stays -1
        // and the lower bound below fails.
        for (int i = 0; i < 60 && removedAt < 0; ++i) {
            world.Frame(kDt);
            if (obj) last = obj->transform.position();
            else removedAt = Now() - began;
        }
        // The full drift must be shown before removal. Half a second is 30 frames, so stopping one
        // frame early would leave the first case about 6.4 short of 192, far outside the
        // tolerance.
        EXPECT_NEAR(last.x, start.x + c.drift.x, 0.01f);
        EXPECT_NEAR(last.y, start.y + c.drift.y, 0.01f);
        // Gone right after the curve's last key (0.5 s), within a frame or two.
        EXPECT_GE(removedAt, 0.5 - 1e-4);
        EXPECT_LE(removedAt, 0.5 + 2 * kDt + 1e-4);
    }
}

TEST_F(MagicTextTest, WithoutAMoveCurveItWarnsAndStaysOnScreen) {
    MagicText* m = MakeText({100, 100, 0}, 0.5f, 0, 0.1f);
    // Replaces the linear curve from MakeText with an empty one; the 0.1 movement stays set, so a
    // text that still drifted would be noticed.
    m->moveCurve = Curve();
    ::Ref<SceneObject> obj = &m->object();
    m->Animate();
    // Four times the life a curve would have given it, and long enough for a warning repeated
    // every frame to break the count of one.
    Step(2);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "MagicText should always have a moveCurve");
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->transform.position(), Vec3(100, 100, 0));
}

TEST_F(MagicTextTest, ColourScaleAndImageFollowTheirCurvesAndHoldTheirLastValue) {
    // Three lengths overlap: scale ends at 0.2 s, colour at 0.4 s and the move curve, which sets
    // the lifetime, at 1 s. With no movement, only that lifetime matters here.
    MagicText* m = MakeText({0, 0, 0}, 1.0f, 0, 0);
    Text* label = m->text();
    SceneObject* imageObj = world.CreateObject("Backdrop");
    UiImage* image = imageObj->AddComponent<UiImage>();
    image->color = Rgba(1, 0, 0, 1);
    m->changeColor = true;
    m->targetColor = Rgba(1, 1, 1, 0);
    m->colorCurve = Curve::Linear(0, 0, 0.4f, 1);
    m->changeScale = true;
    m->scaleTarget = 2;
    m->scaleCurve = Curve::Linear(0, 0, 0.2f, 1);
    m->fadeImage = true;
    m->image = image;
    ::Ref<SceneObject> obj = &m->object();
    world.Frame(kDt);
    m->Animate();
    // At about 0.1 s the scale is half way, near 1.5, and the label's red a quarter of the way,
    // near 0.2 + 0.25 * 0.8 = 0.4.
    Step(0.1f);
    // Part way along: between the start and the target.
    EXPECT_GT(label->color.r, 0.2f);
    EXPECT_LT(label->color.r, 1.0f);
    EXPECT_GT(obj->transform.localScale().x, 1.0f);
    EXPECT_LT(image->color.a, 1.0f);
    // Now at about 0.7 s, past the colour and scale curves but before the end of the move curve.
    Step(0.6f);
    ASSERT_TRUE(obj);  // the move curve (1 s) is not over yet
    EXPECT_EQ(label->color, Rgba(1, 1, 1, 0));
    EXPECT_EQ(obj->transform.localScale(), Vec3(2, 2, 2));
    // Only the alpha fades: the image keeps its own red and does not take the label's white
    // target.
    EXPECT_EQ(image->color, Rgba(1, 0, 0, 0));
    Step(0.5f);
    EXPECT_FALSE(obj);
}

TEST_F(MagicTextTest, WithoutChangeColourTheTextKeepsItsColour) {
    MagicText* m = MakeText({0, 0, 0}, 0.5f, 0, 0.1f);
    // A target and a curve are both given, so the unset changeColor is all that keeps the label
    // from turning red.
    m->targetColor = Rgba(1, 0, 0, 0);
    m->colorCurve = Curve::Linear(0, 0, 0.1f, 1);
    Text* label = m->text();
    m->Animate();
    // Three times the colour curve's length, yet short of the 0.5 s life, so the label still
    // exists when its colour is read.
    Step(0.3f);
    EXPECT_EQ(label->color, Rgba(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(MagicTextTest, AnimateOnAwakePlaysOnTheFirstFrameOnly) {
    MagicText* m = MakeText({0, 0, 0}, 0.5f, 0, 0.1f);
    // Set after the component was added but before any frame, so the flag has to be read when the
    // first frame runs.
    m->animateOnAwake = true;
    ::Ref<SceneObject> obj = &m->object();
    Step(0.25f);
    ASSERT_TRUE(obj);
    EXPECT_GT(obj->transform.position().y, 0.0f);
    // Brings the total to 0.55 s, three frames beyond the curve's end. Animate() is never called
    // here, so both the drift and the removal come from the flag.
    Step(0.3f);
    EXPECT_FALSE(obj);
}

TEST_F(MagicTextTest, TheLabelIsFoundOnTheSameObjectAndKept) {
    SceneObject* o = world.CreateObject("Label");
    Text* label = o->AddComponent<Text>();
    MagicText* m = o->AddComponent<MagicText>();
    EXPECT_EQ(m->text(), label);
    EXPECT_EQ(m->text(), label);
    SceneObject* bare = world.CreateObject("Bare");
    // Without a label on its object the lookup gives null; it does not add one.
    EXPECT_EQ(bare->AddComponent<MagicText>()->text(), nullptr);
}
