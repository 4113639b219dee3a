// The draw list drawn by the GL renderer off-screen: fills, text and the inline coin land on
// the pixels the layout says.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/scene_renderer.h"
#include "render_fixture.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace {

// Pixel with y counted from the bottom, as the UI counts.
Rgba At(const Image& img, float x, float y) {
    // Image rows count from the top. In an image 200 high, y 40 reads row 200 - 1 - 40 = 159.
    // Fractions are cut off, not rounded.
    return img.GetPixel(static_cast<int>(x), img.height() - 1 - static_cast<int>(y));
}

TEST(UiRender, FillsTextAndTheCoinReachThePixels) {
    std::string why;
    if (!SharedGlWindow(&why)) GTEST_SKIP() << "no GL context (" << why << ")";
    if (!Font::Default()) GTEST_SKIP() << "no font";
    UiSystem ui;
    World world;
    world.AddSystem(&ui);
    ui.SetScreenSize({200, 200});
    SceneObject* root = world.CreateObject("Canvas");
    // With a constant pixel size, canvas units are pixels, so the rects below can be compared
    // directly with image coordinates.
    root->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;

    // Zero anchors and a zero pivot make min the bottom-left corner of the element in pixels.
    auto element = [&](Vec2 min, Vec2 size) {
        auto* rt = world.CreateObject("E", root)->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->pivot = {0, 0};
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(min);
        return rt;
    };
    // The background is created first so that the later siblings are drawn over it.
    element({0, 0}, {200, 200})->object().AddComponent<UiImage>()->color = Rgba::Blue();
    UiImage* bar = element({20, 20}, {160, 40})->object().AddComponent<UiImage>();
    bar->color = Rgba::Green();
    bar->imageType = UiImage::Type::Filled;
    // The bar spans x 20..180, so half of it ends at x 100. The samples at 60 and 140 fall well
    // inside the filled and the empty part, away from the edges.
    bar->fillAmount = 0.5f;
    Text* label = element({0, 100}, {200, 100})->object().AddComponent<Text>();
    label->fontSize = 60;
    label->SetText("+5<sprite=0>");

    UiDrawList list;
    ui.BuildDrawList(list);
    SceneRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    std::shared_ptr<Image> img = renderer.RenderToImage(world, nullptr, 200, 200, &list, error);
    ASSERT_TRUE(img) << error;

    EXPECT_EQ(At(*img, 60, 40), Rgba::Green());  // the filled half
    EXPECT_EQ(At(*img, 140, 40), Rgba::Blue());  // the empty half shows what lies below
    // This point lies above the bar, which ends at y 60, and below the label, which starts at 100,
    // so only the background can show.
    EXPECT_EQ(At(*img, 100, 80), Rgba::Blue());

    // The coin is the last thing in the string and therefore the last quad. The sprite check
    // guards the colour test from sampling a glyph.
    const Text::Quad& coin = label->Layout().back();
    ASSERT_EQ(coin.sprite, 0);
    // Quads are in the label's local units: its pivot sits at (0, 100).
    Rgba gold = At(*img, (coin.min.x + coin.max.x) * 0.5f, 100 + (coin.min.y + coin.max.y) * 0.5f);
    // Ranges are used because the picture has its own shading; strong red and green with little
    // blue still rules out the blue background and white text.
    EXPECT_GT(gold.r, 0.8f);
    EXPECT_GT(gold.g, 0.5f);
    EXPECT_LT(gold.b, 0.4f);
    // Some glyph pixels are white over the blue.
    int white = 0;
    // A negative sprite marks a glyph, so the coin is left out. The loops visit the glyph quads
    // pixel by pixel, and the comparison adds one for each near-white pixel. The blue background
    // has no red and is not counted.
    for (const Text::Quad& q : label->Layout())
        if (q.sprite < 0)
            for (float y = q.min.y; y < q.max.y; y += 1)
                for (float x = q.min.x; x < q.max.x; x += 1) {
                    Rgba p = At(*img, x, 100 + y);
                    white += p.r > 0.9f && p.g > 0.9f && p.b > 0.9f;
                }
    EXPECT_GT(white, 50);
}

TEST(UiRender, ATextAnchoredTopRightIsDrawnThereAtEveryScreenSize) {
    std::string why;
    if (!SharedGlWindow(&why)) GTEST_SKIP() << "no GL context (" << why << ")";
    if (!Font::Default()) GTEST_SKIP() << "no font";
    // One renderer serves all three sizes, while the UI system and world are built anew in each
    // pass.
    SceneRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    struct Size {
        int w, h;
    };
    // The second size halves the first at the same proportions. The third is relatively taller, so
    // a scale taken from the height would differ from the one taken from the width.
    for (Size screen : {Size{1080, 1920}, Size{540, 960}, Size{720, 1600}}) {
        SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h));
        UiSystem ui;
        World world;
        world.AddSystem(&ui);
        ui.SetScreenSize({static_cast<float>(screen.w), static_cast<float>(screen.h)});
        SceneObject* root = world.CreateObject("Canvas");
        Canvas* canvas = root->AddComponent<Canvas>();  // 1080 x 1920 reference, matched to width
        canvas->Apply();
        auto* rt = world.CreateObject("Coins", root)->AddComponent<RectTransform>();
        rt->SetAnchors({1, 1}, {1, 1});
        rt->pivot = {1, 1};
        rt->sizeDelta = {300, 120};
        rt->SetAnchoredPosition({-40, -40});
        Text* label = rt->object().AddComponent<Text>();
        label->fontSize = 90;
        label->SetText("888");
        UiDrawList list;
        ui.BuildDrawList(list);
        std::shared_ptr<Image> img = renderer.RenderToImage(world, nullptr, screen.w, screen.h, &list, error);
        ASSERT_TRUE(img) << error;
        // Where the label's rect lies in pixels: 40 reference units in from the top right corner,
        // 300 x 120 units, times the canvas scale.
        float k = static_cast<float>(screen.w) / 1080.0f;
        // At 540 x 960 the scale is 0.5: the right edge is 540 - 20 = 520 and the left 520 - 150 =
        // 370, the top is 960 - 20 = 940 and the bottom 940 - 60 = 880.
        float x1 = static_cast<float>(screen.w) - 40 * k, x0 = x1 - 300 * k;
        float y1 = static_cast<float>(screen.h) - 40 * k, y0 = y1 - 120 * k;
        int inside = 0, outside = 0;
        // Sampling every second pixel both ways reads a quarter of the image, which is still
        // enough to hit the strokes of the digits.
        for (int y = 0; y < screen.h; y += 2)
            for (int x = 0; x < screen.w; x += 2) {
                Rgba p = At(*img, static_cast<float>(x), static_cast<float>(y));
                // The text is the only element, so a bright red channel is taken as a text pixel
                // and darker ones as background.
                if (p.r < 0.5f) continue;
                bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                (in ? inside : outside)++;
            }
        EXPECT_GT(inside, 20) << "the text is not drawn in its rect";
        EXPECT_EQ(outside, 0) << "text pixels outside the rect";
    }
}

}  // namespace
