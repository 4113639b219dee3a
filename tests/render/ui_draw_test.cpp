// The UI pass: pixel coordinates from the bottom left, image orientation, alpha from red,
// and blending over the scene.

#include "render_fixture.h"

namespace {
// A rectangle x0..x1, y0..y1 in pixels from the bottom left, with a texture's full rectangle.
void AddQuad(UiDrawList& list, float x0, float y0, float x1, float y1, Rgba c, std::shared_ptr<Image> image = nullptr,
             bool alphaFromRed = false) {
    uint32_t base = static_cast<uint32_t>(list.vertices.size());
    // v = 0 is the top of the image, which is the top (y1) of the quad.
    list.vertices.push_back({x0, y0, 0, 1, c});
    list.vertices.push_back({x1, y0, 1, 1, c});
    list.vertices.push_back({x1, y1, 1, 0, c});
    list.vertices.push_back({x0, y1, 0, 0, c});
    uint32_t first = static_cast<uint32_t>(list.indices.size());
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list.commands.push_back({std::move(image), first, 6, alphaFromRed});
}
}  // namespace

TEST_F(RenderTest, UiQuadLandsAtItsPixelCoordinatesFromTheBottomLeft) {
    UiDrawList ui;
    AddQuad(ui, 10, 20, 30, 50, Rgba::Red());
    auto img = Draw(100, 80, &ui);
    ASSERT_TRUE(img);
    img->SavePng(files.File("ui_quad.png"));
    Vec2 c;
    int n = 0;
    ASSERT_TRUE(Centroid(
        *img, [](Rgba p) { return p.r > 0.5f; }, c, &n));
    EXPECT_NEAR(c.x, 20, 0.01f);
    EXPECT_NEAR(c.y, 35, 0.01f);
    EXPECT_EQ(n, 20 * 30) << "exactly the pixels inside the rectangle";
}

TEST_F(RenderTest, UiImagesKeepTheirTopUpAndFontAtlasesUseRedAsAlpha) {
    auto pic = std::make_shared<Image>(1, 2);
    pic->SetPixel(0, 0, Rgba::Red());   // top row
    pic->SetPixel(0, 1, Rgba::Blue());  // bottom row
    auto atlas = std::make_shared<Image>(2, 1);
    atlas->SetPixel(0, 0, {1, 0, 0, 1});  // covered
    atlas->SetPixel(1, 0, {0, 0, 0, 1});  // empty, though opaque in its own alpha
    UiDrawList ui;
    AddQuad(ui, 0, 0, 20, 40, Rgba::White(), pic);
    AddQuad(ui, 40, 0, 80, 20, {0, 1, 0, 1}, atlas, true);
    camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    auto img = Draw(100, 50, &ui);
    ASSERT_TRUE(img);
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 10, 35), Rgba::Red())) << "the image's top row at the top of the quad";
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 10, 5), Rgba::Blue()));
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 45, 10), {0, 1, 0, 1})) << "red coverage tinted by the vertex colour";
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 75, 10), {0.5f, 0.5f, 0.5f, 1}))
        << "no coverage: the scene shows through";

    // A change of the pixels reaches the GPU copy.
    pic->SetPixel(0, 0, {0, 1, 0, 1});
    img = Draw(100, 50, &ui);
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 10, 35), {0, 1, 0, 1}));
}

TEST_F(RenderTest, UiBlendsOverTheSceneAndIgnoresBrokenIndices) {
    AddMesh("box", {0, 0, 3}, Rgba::Blue(), false, {3, 3, 1});
    UiDrawList ui;
    AddQuad(ui, 0, 0, 64, 64, {1, 0, 0, 0.5f});
    auto img = Draw(64, 64, &ui);
    ASSERT_TRUE(img);
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 32, 32), {0.5f, 0, 0.5f, 1}, 0.03f));

    ui.indices[2] = 999;  // past the vertices: must not reach the GPU
    img = Draw(64, 64, &ui);
    ASSERT_TRUE(img);
    EXPECT_TRUE(ColorNear(PixelFromBottom(*img, 32, 32), Rgba::Blue()));
}

TEST_F(RenderTest, NeighbouringUiCommandsOfOneImageShareADrawCall) {
    UiDrawList ui;
    for (int i = 0; i < 40; ++i) AddQuad(ui, static_cast<float>(i), 0, static_cast<float>(i) + 1, 10, Rgba::White());
    Draw(64, 64, &ui);
    EXPECT_EQ(renderer->stats().drawCalls, 1);
}
