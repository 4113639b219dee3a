/*
 * Draws one image element on a canvas and checks the geometry, texture coordinates and colours
 * that land in the UI draw list. Tests set the image's properties first and then call Draw, since
 * only a new draw shows a change. Straight and sliced fills are judged by the extent of their
 * vertices, while radial fills are broken into triangles whose area and coverage are measured. The
 * closing test needs no canvas: it passes sprite names through the field codec and inspects the
 * painted pictures.
 */
#include <cmath>
#include <memory>

#include "platform/ui/ui_sprites.h"
#include "ui_fixture.h"

namespace {

// Triangles of the draw list, in screen pixels.
struct Tri {
    Vec2 a, b, c;
};
// Resolves the index list three at a time into corner positions, dropping texture coordinates and
// colours.
std::vector<Tri> Triangles(const UiDrawList& l) {
    std::vector<Tri> out;
    // Adding to i instead of subtracting from the unsigned size keeps an empty list from wrapping
    // round to a huge bound.
    for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
        auto p = [&](size_t k) {
            const UiVertex& v = l.vertices[l.indices[i + k]];
            return Vec2{v.x, v.y};
        };
        out.push_back({p(0), p(1), p(2)});
    }
    return out;
}
// Half the cross product of two edges; the absolute value makes the winding irrelevant.
float Area(const Tri& t) {
    return std::fabs((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.c.x - t.a.x) * (t.b.y - t.a.y)) * 0.5f;
}
// A point is inside a triangle when it lies on the same side of all three edges, whichever way the
// triangle winds. A zero means it is on an edge line and does not count against it.
bool Covers(const std::vector<Tri>& tris, Vec2 p) {
    for (const Tri& t : tris) {
        auto side = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
        float d1 = side(t.a, t.b, p), d2 = side(t.b, t.c, p), d3 = side(t.c, t.a, p);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

class ImageFill : public UiFixture {
protected:
    UiImage* image = nullptr;
    // The screen has the reference size, so one unit is one pixel and the rect spans x 100..300, y
    // 200..300. The expected numbers in the tests below build on these bounds.
    void SetUp() override {
        MakeCanvas({1080, 1920});
        // 200 x 100 pixels with its bottom-left corner at (100, 200).
        RectTransform* rt = Element(nullptr, {0, 0}, {0, 0}, {0, 0}, {200, 100}, {100, 200});
        image = ImageOn(rt);
        image->imageType = UiImage::Type::Filled;
    }
};

TEST_F(ImageFill, HorizontalHalfCoversTheLeftHalfWithMatchingTexture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->image = std::make_shared<Image>(8, 8);
    // The sprite uses only part of its texture, u 0.2 to 0.6, so a fill that ignored the sprite's
    // own range would show. Cutting at half must end at u 0.4.
    sprite->u0 = 0.2f;
    sprite->u1 = 0.6f;
    sprite->v0 = 0.1f;
    sprite->v1 = 0.5f;
    image->sprite = sprite;
    image->fillAmount = 0.5f;
    const UiDrawList& l = Draw();
    ASSERT_EQ(l.vertices.size(), 4u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, maxU = 0;
    for (const UiVertex& v : l.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
        maxU = std::max(maxU, v.u);
        // The minimum already includes this vertex, so the first one in the list gets checked
        // whatever its place; the bottom-left corner therefore has to come first. It carries v1,
        // as v grows downwards in the texture while y grows upwards on the screen.
        if (v.x == minX && v.y == minY) {
            EXPECT_NEAR(v.u, 0.2f, 1e-5f);
            EXPECT_NEAR(v.v, 0.5f, 1e-5f);
        }
    }
    EXPECT_FLOAT_EQ(minX, 100);
    EXPECT_FLOAT_EQ(maxX, 200);
    EXPECT_FLOAT_EQ(minY, 200);
    EXPECT_FLOAT_EQ(maxY, 300);
    EXPECT_NEAR(maxU, 0.4f, 1e-5f);  // half of the sprite's texture width
    EXPECT_EQ(l.commands.at(0).image, sprite->image);

    // Filling half from the right edge at 300 leaves 200..300, so the smallest x moves to the
    // middle.
    image->fillOrigin = 1;  // from the right
    const UiDrawList& r = Draw();
    float rMin = 1e9f;
    for (const UiVertex& v : r.vertices) rMin = std::min(rMin, v.x);
    EXPECT_FLOAT_EQ(rMin, 200);
}

TEST_F(ImageFill, LinearFillsAndTheSimpleTypeTable) {
    struct Case {
        UiImage::Type type;
        UiImage::FillMethod method;
        int origin;
        float amount;
        float minX, maxX, minY, maxY;  // expected extent; minX > maxX for nothing drawn
    };
    // Vertical fill of 0.3 covers 30 of the 100 pixels: 200..230 from the bottom with origin 0,
    // 270..300 from the top with origin 1. Amounts of zero or below must give no vertices at all,
    // not a quad of no width.
    const Case cases[] = {
        {UiImage::Type::Simple, UiImage::FillMethod::Horizontal, 0, 0.3f, 100, 300, 200, 300},  // fill ignored
        {UiImage::Type::Filled, UiImage::FillMethod::Horizontal, 0, 0.25f, 100, 150, 200, 300},
        {UiImage::Type::Filled, UiImage::FillMethod::Vertical, 0, 0.3f, 100, 300, 200, 230},
        {UiImage::Type::Filled, UiImage::FillMethod::Vertical, 1, 0.3f, 100, 300, 270, 300},
        {UiImage::Type::Filled, UiImage::FillMethod::Horizontal, 0, 1.7f, 100, 300, 200, 300},  // clamped
        {UiImage::Type::Filled, UiImage::FillMethod::Horizontal, 0, 0, 1, 0, 0, 0},
        {UiImage::Type::Filled, UiImage::FillMethod::Radial360, 0, -1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.method) << " amount " << c.amount);
        // All four properties are set for each case because the image is shared and would
        // otherwise keep those of the case before.
        image->imageType = c.type;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        const UiDrawList& l = Draw();
        if (c.minX > c.maxX) {
            EXPECT_TRUE(l.vertices.empty());
            continue;
        }
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const UiVertex& v : l.vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        EXPECT_NEAR(minX, c.minX, 1e-3f);
        EXPECT_NEAR(maxX, c.maxX, 1e-3f);
        EXPECT_NEAR(minY, c.minY, 1e-3f);
        EXPECT_NEAR(maxY, c.maxY, 1e-3f);
    }
}

// The radial sweep starts at the top and turns clockwise; at each eighth of a turn the swept
// share of the rect equals the fill amount.
TEST_F(ImageFill, RadialSweepsFromTheTopClockwise) {
    image->fillMethod = UiImage::FillMethod::Radial360;
    const Vec2 centre{200, 250};
    // Probes just off the diagonals (at 40, 140, 220 and 320 degrees in the rect's unit square).
    const Vec2 upperRight = centre + Vec2{50, 30}, lowerRight = centre + Vec2{50, -30};
    // The angles hold in the unit square, not in pixels: (50, 30) of a 200 x 100 rect is (0.25,
    // 0.3), about 40 degrees from the top, though on screen it looks like 59.
    const Vec2 lowerLeft = centre + Vec2{-50, -30}, upperLeft = centre + Vec2{-50, 30};
    struct Case {
        float amount;
        bool ur, lr, ll, ul;
    };
    // An eighth of a turn reaches 45 degrees and so takes in the probe at 40. The others sit at
    // 140, 220 and 320 and are first covered at a half, three quarters and the full turn.
    for (const Case& c : {Case{0.125f, true, false, false, false}, Case{0.25f, true, false, false, false},
                          Case{0.5f, true, true, false, false}, Case{0.75f, true, true, true, false},
                          Case{1.0f, true, true, true, true}}) {
        SCOPED_TRACE(c.amount);
        image->fillAmount = c.amount;
        std::vector<Tri> tris = Triangles(Draw());
        float area = 0;
        for (const Tri& t : tris) area += Area(t);
        // An eighth must cover 2500 of the 20000 square pixels. Overlapping triangles would push
        // the sum too high, which the probes alone would not reveal.
        EXPECT_NEAR(area, c.amount * 200 * 100, 1.0f);
        EXPECT_EQ(Covers(tris, upperRight), c.ur);
        EXPECT_EQ(Covers(tris, lowerRight), c.lr);
        EXPECT_EQ(Covers(tris, lowerLeft), c.ll);
        EXPECT_EQ(Covers(tris, upperLeft), c.ul);
    }
    // Counter-clockwise mirrors the sweep to the left.
    image->fillClockwise = false;
    // A quarter turn the other way spans 270 to 360 degrees, which holds the upper-left probe at
    // 320 and leaves out the one at 40.
    image->fillAmount = 0.25f;
    std::vector<Tri> tris = Triangles(Draw());
    EXPECT_TRUE(Covers(tris, upperLeft));
    EXPECT_FALSE(Covers(tris, upperRight));
    // A countdown ring a third of the way: the top-right is covered at one o'clock, not at five.
    image->fillClockwise = true;
    // A third of a turn ends at 120 degrees. In the unit square the first probe lies at about 27
    // degrees, the second at about 187.
    image->fillAmount = 1.0f / 3;
    tris = Triangles(Draw());
    EXPECT_TRUE(Covers(tris, centre + Vec2{20, 20}));
    EXPECT_FALSE(Covers(tris, centre + Vec2{-5, -20}));
}

TEST_F(ImageFill, ColourAndButtonTintReachTheVertices) {
    image->imageType = UiImage::Type::Simple;
    image->color = {1, 0.5f, 0.25f, 0.8f};
    // Tint and colour multiply channel by channel, alpha included: 0.8 * 0.5 gives 0.4. With no
    // sprite set, the command carries a null image.
    image->SetTint({0.5f, 1, 1, 0.5f});
    const UiDrawList& l = Draw();
    ASSERT_FALSE(l.vertices.empty());
    EXPECT_EQ(l.vertices[0].color, (Rgba{0.5f, 0.5f, 0.25f, 0.4f}));
    EXPECT_EQ(l.commands[0].image, nullptr);
}

}  // namespace

TEST_F(ImageFill, ASlicedImageKeepsItsCornersAtAnySize) {
    image->sprite = UiSprites::Find("rounded");
    ASSERT_TRUE(image->sprite);
    image->imageType = UiImage::Type::Sliced;
    const float border = image->sprite->borderLeft;
    ASSERT_GT(border, 0);
    // Nine cells whatever the size; the corner cells keep the border's size.
    const struct {
        Vec2 size;
        float sliceScale;
        float corner;  // expected width of a corner cell
        size_t cells;
    } cases[] = {{{200, 100}, 1, border, 9},
                 {{600, 300}, 1, border, 9},
                 {{600, 300}, 2, 2 * border, 9},
                 // Too narrow for two borders: both shrink to half the width, no middle column.
                 {{40, 100}, 1, 20, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y << " scale " << c.sliceScale);
        // The anchors coincide, so sizeDelta is the size itself and can be set directly.
        image->rectTransform()->sizeDelta = c.size;
        image->sliceScale = c.sliceScale;
        const UiDrawList& l = Draw();
        // A cell is a quad with four vertices of its own, so nine cells give 36. In the narrow
        // case two columns by three rows leave six cells, or 24 vertices.
        ASSERT_EQ(l.vertices.size(), 4 * c.cells);
        float minX = 1e9f, cornerMaxX = 0;
        for (const UiVertex& v : l.vertices) minX = std::min(minX, v.x);
        // Vertices whose u lies within the left border belong to the left column, so their largest
        // x is its inner edge. This relies on the sprite's u starting at 0; the small margin
        // absorbs rounding.
        for (const UiVertex& v : l.vertices)
            if (v.u <= image->sprite->borderLeft / image->sprite->size.x + 1e-5f)
                cornerMaxX = std::max(cornerMaxX, v.x);
        EXPECT_NEAR(cornerMaxX - minX, c.corner, 1e-3);
    }
}

TEST_F(ImageFill, ASlicedBarFillsByCuttingItsCells) {
    image->sprite = UiSprites::Find("pill");
    image->imageType = UiImage::Type::Sliced;
    // With this flag the fill applies to a sliced image too, and the cells are cut at the fill
    // edge instead of being squeezed into the shorter bar.
    image->fillSliced = true;
    image->fillMethod = UiImage::FillMethod::Horizontal;
    image->fillAmount = 0.25f;
    const UiDrawList& l = Draw();
    ASSERT_FALSE(l.vertices.empty());
    float maxX = 0;
    for (const UiVertex& v : l.vertices) maxX = std::max(maxX, v.x);
    EXPECT_FLOAT_EQ(maxX, 150);  // a quarter of 200 from the left edge at 100
    image->fillAmount = 0;
    EXPECT_TRUE(Draw().vertices.empty());
}

TEST(UiSprites, ASpriteIsNamedInDataAndAnUnknownNameIsRefused) {
    // Gathers errors in a list so the test can read their text. The other two overrides are bare
    // stubs to satisfy the interface.
    struct Context final : LoadContext {
        std::vector<std::string> errors;
        void Error(std::string_view m) override { errors.emplace_back(m); }
        void DeferRef(std::string, std::function<bool(SceneObject*)>) override {}
        std::string Path() const override { return "$"; }
    };
    for (const std::string& name : UiSprites::Names()) {
        SCOPED_TRACE(name);
        Context c;
        std::shared_ptr<const Sprite> s;
        ASSERT_TRUE(FieldCodec<std::shared_ptr<const Sprite>>::Read(s, name, c));
        ASSERT_TRUE(s && s->image);
        EXPECT_EQ(FieldCodec<std::shared_ptr<const Sprite>>::Write(s), name);
        // Comparing the pointers, not the pictures, shows that reading a name and finding it yield
        // the same sprite object.
        EXPECT_EQ(UiSprites::Find(name), s) << "painted once and shared";
        // Every picture has something in it, and edges that are neither fully in nor out.
        float most = 0;
        int soft = 0;
        for (int y = 0; y < s->image->height(); ++y)
            for (int x = 0; x < s->image->width(); ++x) {
                float a = s->image->GetPixel(x, y).a;
                most = std::max(most, a);
                // Counts pixels of partial alpha, the sign of smoothed edges; the sprite named
                // square is exempt from needing them.
                soft += a > 0.05f && a < 0.95f;
            }
        EXPECT_GT(most, 0.5f);
        if (name != "square") {
            EXPECT_GT(soft, 0);
        }
    }
    Context c;
    std::shared_ptr<const Sprite> s;
    // An unknown name must fail and report exactly one error that quotes the name.
    EXPECT_FALSE(FieldCodec<std::shared_ptr<const Sprite>>::Read(s, "coins", c));
    ASSERT_EQ(c.errors.size(), 1u);
    EXPECT_NE(c.errors[0].find("unknown sprite \"coins\""), std::string::npos) << c.errors[0];
    EXPECT_NE(c.errors[0].find("coin"), std::string::npos) << "the message lists the names";
    // Null is a valid value meaning no sprite: the read succeeds and the pointer is empty, unlike
    // the refused name above.
    EXPECT_TRUE(FieldCodec<std::shared_ptr<const Sprite>>::Read(s, nullptr, c));
    EXPECT_FALSE(s);
}
