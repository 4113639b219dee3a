// The frame-rate counter: once per window of frames it shows the average (whole-number), the
// maximum and the minimum, each coloured green above 60, red below 40 and yellow between, the
// captions taking the same colours; hidden until its key or --fps shows it.

#include "screens_fixture.h"

#include "ui/developer_overlay.h"
#include "ui/fps_counter.h"

// Builds a frame-rate counter by hand and feeds it frames of chosen real lengths, so the figures
// and colours it shows can be worked out beforehand. Build makes the object tree and keeps the
// captions, then Frames drives the world. The counter sets itself up on its first frame, so the
// window tests run one frame after Build and put bufferIndex back to 0 before they feed whole
// windows.
class FpsCounterTest : public ScreensFixture {
protected:
    FPSCounter* counter = nullptr;
    Text* captions[3] = {};

    FPSCounter* Build() {
        SceneObject* root = Child(nullptr, "FPSCounter");
        root->AddComponent<Canvas>();
        SceneObject* display = Child(root, "Display");
        // Points at the counter's own reference fields so the loop can fill them by index; the
        // order must match names and captions.
        Ref<Text>* values[3];
        counter = root->AddComponent<FPSCounter>();
        values[0] = &counter->averageText;
        values[1] = &counter->maximumText;
        values[2] = &counter->minimumText;
        const char* names[3] = {"Average", "Maximum", "Minimum"};
        // Each value is a child of its caption. The label references are not set here; the counter
        // has averageLabelText by itself after its first frame.
        for (int i = 0; i < 3; ++i) {
            captions[i] = TextObject(display, names[i]);
            *values[i] = TextObject(&captions[i]->object(), "Value");
        }
        counter->display = display;
        return counter;
    }
    /// Runs frames of the given real lengths.
    void Frames(const std::vector<float>& dts) {
        for (float dt : dts) world.Frame(dt);
    }
};

TEST_F(FpsCounterTest, EachWindowShowsItsAverageMaximumAndMinimumInTheirColours) {
    Build();
    world.Frame(1.0f / 60);  // first frame: the buffer and captions
    ASSERT_EQ(counter->averageLabelText.get(), captions[0]);
    const Rgba green{0, 1, 0, 1}, red{1, 0, 0, 1}, yellow{1, 235.0f / 255, 4.0f / 255, 1};
    const struct {
        const char* what;
        std::vector<float> dts;
        int average, maximum, minimum;
        Rgba averageColour, minimumColour;
    } cases[] = {
        {"steady 60", std::vector<float>(60, 1.0f / 60.0f), 60, 60, 60, yellow, yellow},
        {"one slow frame",
         [] {
             std::vector<float> d(59, 1.0f / 60.0f);
             d.push_back(1.0f / 30.0f);
             return d;
         }(),
         59, 60, 30, yellow, red},
        {"steady 90", std::vector<float>(60, 1.0f / 90.0f), 90, 90, 90, green, green},
    };
    // The window in progress ends with the first case's first frames.
    counter->bufferIndex = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frames(c.dts);
        // The slow-frame case averages (59 * 60 + 30) / 60 = 59.5, shown as 59 because the
        // fraction is dropped. Exactly 60 is not above 60, so it stays yellow.
        EXPECT_EQ(counter->averageFPS, c.average);
        EXPECT_EQ(counter->maximumFPS, c.maximum);
        EXPECT_EQ(counter->minimumFPS, c.minimum);
        EXPECT_EQ(counter->averageText->text(), std::to_string(c.average));
        EXPECT_EQ(counter->averageText->color, c.averageColour);
        EXPECT_EQ(captions[0]->color, c.averageColour);
        EXPECT_EQ(counter->minimumText->color, c.minimumColour);
        EXPECT_EQ(captions[2]->color, c.minimumColour);
    }
}

TEST_F(FpsCounterTest, TheDisplayChangesOncePerWindow) {
    Build();
    // Must come before the first frame, which makes the buffer, for the window to be ten frames
    // long.
    counter->frameRange = 10;
    world.Frame(1.0f / 60);
    counter->bufferIndex = 0;
    Frames(std::vector<float>(10, 1.0f / 60));
    EXPECT_EQ(counter->averageText->text(), "60");
    Frames(std::vector<float>(9, 1.0f / 30));
    EXPECT_EQ(counter->averageText->text(), "60") << "the window of slow frames is not complete yet";
    Frames({1.0f / 30});
    EXPECT_EQ(counter->averageText->text(), "30");
}

TEST_F(FpsCounterTest, ItShowsWhenTheProgramAsksAndItsKeyToggles) {
    Build();
    world.Frame(kDt);
    EXPECT_FALSE(counter->display->activeSelf()) << "hidden by default";
    counter->ToggleDisplay();
    EXPECT_TRUE(counter->display->activeSelf());

    DeveloperOverlay overlay;
    overlay.frameRate = true;
    // Added before the second Build, so the overlay is in place when the new counter runs its
    // first frame.
    world.AddSystem(&overlay);
    Build();
    world.Frame(kDt);
    EXPECT_TRUE(counter->display->activeSelf()) << "--fps shows it from the first frame";
    // The overlay is a local, so the world must let go of it before it leaves scope.
    world.RemoveSystem(&overlay);
}
