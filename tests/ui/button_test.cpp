#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace {

// A component with an operation that data can bind a button to.
class ClickCounter final : public Component {
public:
    int clicks = 0;
    void Count() { clicks++; }
};

class ButtonTap : public UiFixture {
protected:
    Button* button = nullptr;
    ClickCounter* counter = nullptr;
    RectTransform* rect = nullptr;
    void SetUp() override {
        TypeRegistry::Get().Register<ClickCounter>("TestClickCounter").Method("Count", &ClickCounter::Count, "Counts");
        MakeCanvas({540, 960});
        // 400 x 200 units centred at (0, -500) units: pixels x 170..370, y 180..280.
        rect = Centered(nullptr, {400, 200}, {0, -500}, "Start");
        ImageOn(rect);
        button = rect->object().AddComponent<Button>();
        counter = world.CreateObject("Game")->AddComponent<ClickCounter>();
        button->onClick.calls.push_back({&counter->object(), "", "Count", {}});
    }
};

TEST_F(ButtonTap, PressAndReleaseOnTheButtonClickIt) {
    struct Case {
        const char* what;
        Vec2 press, release;
        bool interactable;
        int clicks;
    };
    const Case cases[] = {
        {"inside", {270, 230}, {275, 235}, true, 1},
        {"on the edge", {170, 180}, {370, 280}, true, 1},
        {"outside", {100, 230}, {100, 230}, true, 0},
        {"pressed inside, released outside", {270, 230}, {270, 400}, true, 0},
        {"pressed outside, released inside", {270, 400}, {270, 230}, true, 0},
        {"not interactable", {270, 230}, {270, 230}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counter->clicks = 0;
        button->interactable = c.interactable;
        Press(c.press);
        Frame({true, false, false, c.press});  // held for a frame
        Release(c.release);
        EXPECT_EQ(counter->clicks, c.clicks);
        EXPECT_FALSE(button->pressed());
    }
}

TEST_F(ButtonTap, TheTopmostElementTakesTheTap) {
    // A full-screen panel drawn after the button covers it...
    RectTransform* cover = Element(nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "Cover");
    UiImage* coverImage = ImageOn(cover, Rgba::Clear());
    Tap({270, 230});
    EXPECT_EQ(counter->clicks, 0);
    // ...unless it lets taps through, or is hidden.
    coverImage->raycastTarget = false;
    Tap({270, 230});
    EXPECT_EQ(counter->clicks, 1);
    coverImage->raycastTarget = true;
    cover->object().SetActive(false);
    Tap({270, 230});
    EXPECT_EQ(counter->clicks, 2);
    // A child of the button (its icon) passes the tap up to the button.
    ImageOn(Centered(&rect->object(), {50, 50}, {0, 0}, "Icon"));
    Tap({270, 230});
    EXPECT_EQ(counter->clicks, 3);
    // Labels do not catch taps by default, so one floating over the button does not block it.
    RectTransform* floating = Centered(nullptr, {800, 800}, {0, -500}, "Floating");
    floating->object().AddComponent<Text>()->SetText("TAP");
    Tap({270, 230});
    EXPECT_EQ(counter->clicks, 4);
    // A hidden button takes no taps.
    rect->object().SetActive(false);
    Tap({270, 230});
    EXPECT_EQ(counter->clicks, 4);
}

TEST_F(ButtonTap, QuickTapsListenersAndStates) {
    int listened = 0;
    button->onClick.AddListener([&] { listened++; });
    // Down and up within one frame still counts.
    Frame({false, true, true, {270, 230}});
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(listened, 1);
    // While held the button shows its pressed tint; not interactable shows the disabled one.
    Press({270, 230});
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(button->targetGraphic->tint(), button->pressedColor);
    // Turned off while held: the release does nothing.
    button->interactable = false;
    Release({270, 230});
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(button->targetGraphic->tint(), button->disabledColor);
    // A bound target destroyed meanwhile is skipped; the listeners still run.
    button->interactable = true;
    world.DestroyImmediate(&counter->object());
    Tap({270, 230});
    EXPECT_EQ(listened, 2);
}

TEST_F(ButtonTap, PointerSourceFeedsEachFrame) {
    UiPointer now;
    ui.SetPointerSource([&] { return now; });
    now = {true, true, false, {270, 230}};
    world.Frame(1.0f / 60);
    now = {false, false, true, {270, 230}};
    world.Frame(1.0f / 60);
    now = {};
    world.Frame(1.0f / 60);
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(ButtonTap, AButtonThatDestroysItselfOnClick) {
    button->onClick.AddListener([&] { world.Destroy(&rect->object()); });
    Tap({270, 230});
    EXPECT_EQ(counter->clicks, 1);
    Tap({270, 230});  // gone: nothing more happens
    EXPECT_EQ(counter->clicks, 1);
}

}  // namespace
