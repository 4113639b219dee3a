/*
 * Compares formatted strings with their expected text, then measures laid-out and drawn text on a
 * label with a known rectangle. The label tests change one Text, rebuild the draw list through
 * Draw() and take the extent of the resulting quads, so positions are checked in screen pixels.
 * Canvas and screen are both 1080 x 1920 at the start, which makes one canvas unit one pixel until
 * a test changes the screen size. The label tests need the default font and skip without it; the
 * formatting test does not.
 */
#include <algorithm>

#include "platform/ui/font.h"
#include "platform/ui/sprite_set.h"
#include "platform/ui/text.h"
#include "platform/ui/text_format.h"
#include "ui_fixture.h"

namespace {

TEST(TextFormat, CompositeAndNumberFormats) {
    struct Case {
        std::string got, expected;
    };
    // Every got string is made while the array is built, before the first comparison. The smallest
    // 64-bit value is written as a subtraction because its digits without the sign do not fit a
    // long long literal. The halves use 2.25, which binary stores exactly, so the rounding rule
    // alone decides the result. In "#,0K" the K is only appended: 25 gives 25K, with no division
    // by a thousand. A negative value that rounds to zero loses its sign, as -0.001 does.
    const Case cases[] = {
        {Format("{0}", 5), "5"},
        {Format("+{0}<sprite=0>", 36), "+36<sprite=0>"},
        {Format("{0:#,0}", 1234567), "1,234,567"},
        {Format("{0:#,0}", -1234), "-1,234"},
        {Format("{0:#,0}", 999), "999"},
        {Format("{0:#,0}", 0), "0"},
        {Format("{0:#,0}", 1000), "1,000"},
        {Format("{0:#,0}", 9223372036854775807LL), "9,223,372,036,854,775,807"},
        {Format("{0:#,0}", -9223372036854775807LL - 1), "-9,223,372,036,854,775,808"},
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{0:N2}", 1234.5), "1,234.50"},
        {Format("{0:0.0}", 2.25), "2.3"},  // halves round away from zero
        {Format("{0:0.0}", -2.25), "-2.3"},
        {Format("{0:0.##}", 1.5), "1.5"},
        {Format("{0:F1}", 0.04f), "0.0"},
        {Format("{0:D3}", 7), "007"},
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", 2.0f), "2"},
        {Format("{0} of {1}", 3, "five"), "3 of five"},
        {Format("{1}{0}", "a", "b"), "ba"},
        {Format("{0,5}|{0,-3}|", 42), "   42|42 |"},
        {Format("{{0}} {0}", 1), "{0} 1"},
        {Format("{2} {x} {0", 1), "{2} {x} {0"},  // broken items are kept as written
        {FormatNumber(25LL, "#,0K"), "25K"},
        {FormatNumber(1500LL, "#,0"), "1,500"},
        {FormatNumber(2LL, "#,0M"), "2M"},
        {FormatNumber(-0.001, "0.00"), "0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

class TextLabel : public UiFixture {
protected:
    Text* label = nullptr;
    RectTransform* rect = nullptr;
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the null label and rect are
        // not used.
        if (!Font::Default()) GTEST_SKIP() << "DejaVu Sans Bold is not installed (fonts-dejavu-core)";
        // The canvas must exist before Element is called with a null parent, because Element then
        // attaches to it.
        MakeCanvas({1080, 1920});
        // 600 x 200 with its bottom-left corner at (100, 500).
        rect = Element(nullptr, {0, 0}, {0, 0}, {0, 0}, {600, 200}, {100, 500});
        label = rect->object().AddComponent<Text>();
        label->fontSize = 50;
    }
    // Extent of the glyph quads (the commands drawn from the font atlas).
    struct Box {
        // The limits start inverted so that the first vertex replaces all four. If no command
        // matches, maxX stays below minX and the width comes out negative, which fails a lower
        // bound on size.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    };
    // Pass false to measure the commands that are not glyphs, such as a sprite picture. The
    // vertices are reached through each command's index range because all commands share one
    // vertex array; a corner used by two triangles is simply visited twice.
    Box GlyphBox(const UiDrawList& l, bool glyphs = true) {
        Box b;
        for (const UiDrawCmd& cmd : l.commands) {
            if (cmd.alphaFromRed != glyphs) continue;
            for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
                const UiVertex& v = l.vertices[l.indices[i]];
                b.minX = std::min(b.minX, v.x);
                b.maxX = std::max(b.maxX, v.x);
                b.minY = std::min(b.minY, v.y);
                b.maxY = std::max(b.maxY, v.y);
            }
        }
        return b;
    }
};

TEST_F(TextLabel, SpriteTagDrawsTheCoinAfterTheNumber) {
    label->SetText("+{0}<sprite=0>", 36);
    EXPECT_EQ(label->text(), "+36<sprite=0>");
    const auto& quads = label->Layout();
    ASSERT_EQ(quads.size(), 4u);  // '+', '3', '6' and the coin
    EXPECT_EQ(quads.back().sprite, 0);

    const UiDrawList& l = Draw();
    ASSERT_EQ(l.commands.size(), 2u);  // the glyphs, then the coin picture
    EXPECT_TRUE(l.commands[0].alphaFromRed);
    EXPECT_EQ(l.commands[0].image, Font::Default()->atlas());
    EXPECT_EQ(l.commands[1].image, DefaultSpriteSet()->sprites[0].image);
    // Six indices are two triangles, so the coin is a single quad.
    EXPECT_EQ(l.commands[1].indexCount, 6u);
    Box digits = GlyphBox(l, true), coin = GlyphBox(l, false);
    EXPECT_GE(coin.minX, digits.maxX - 0.5f);
    EXPECT_GT(coin.maxY - coin.minY, 20.0f);  // about the height of the digits
    EXPECT_LT(coin.maxY - coin.minY, 55.0f);

    // An index outside the set draws nothing; a tag that is not a sprite tag is plain text.
    label->SetText("1<sprite=7>");
    // Only the digit 1 remains; the tag with the bad index leaves no quad behind. The three
    // characters of "<b>" below each get one.
    EXPECT_EQ(label->Layout().size(), 1u);
    label->SetText("<b>");
    EXPECT_EQ(label->Layout().size(), 3u);
}

TEST_F(TextLabel, AlignmentPlacesTheLineInTheRect) {
    label->SetText("1,234");
    struct Case {
        Text::HorizontalAlignment h;
        Text::VerticalAlignment v;
    };
    using H = Text::HorizontalAlignment;
    using V = Text::VerticalAlignment;
    // Three pairs are enough to use each horizontal and each vertical setting once.
    for (Case c : {Case{H::Left, V::Top}, Case{H::Center, V::Middle}, Case{H::Right, V::Bottom}}) {
        label->horizontalAlignment = c.h;
        label->verticalAlignment = c.v;
        Box b = GlyphBox(Draw());
        float width = b.maxX - b.minX, height = b.maxY - b.minY;
        EXPECT_GT(width, 100.0f);
        EXPECT_GT(height, 30.0f);
        // The edge that the alignment pins is the one compared. The rect spans x 100..700 and y
        // 500..700, so Left checks minX against 100, Right checks maxX against 700 and Center
        // checks the middle against 400. With y growing upward, Top uses maxY. The tolerances
        // leave room between the visible glyphs and the line's own box.
        float x = c.h == H::Left ? b.minX : c.h == H::Right ? b.maxX : (b.minX + b.maxX) * 0.5f;
        EXPECT_NEAR(x, c.h == H::Left ? 100 : c.h == H::Right ? 700 : 400, 8);
        float y = c.v == V::Top ? b.maxY : c.v == V::Bottom ? b.minY : (b.minY + b.maxY) * 0.5f;
        EXPECT_NEAR(y, c.v == V::Top ? 700 : c.v == V::Bottom ? 500 : 600, 15);
        EXPECT_GE(b.minX, 100 - 1);
        EXPECT_LE(b.maxX, 700 + 1);
        EXPECT_GE(b.minY, 500 - 1);
        EXPECT_LE(b.maxY, 700 + 1);
    }
}

TEST_F(TextLabel, WordWrapBreaksAtSpacesOnlyWhenAsked) {
    label->SetText("GET TO THE END !");
    label->verticalAlignment = Text::VerticalAlignment::Top;
    rect->sizeDelta = {300, 400};
    // The height is taken before wrapping is turned on and serves as the one-line measure for both
    // later checks. A factor of 1.9 asks for a second line while allowing some slack in line
    // spacing.
    float oneLine = label->textSize().y;
    EXPECT_GT(label->textSize().x, 300.0f);  // overflows without wrapping
    label->wordWrap = true;
    Vec2 wrapped = label->textSize();
    EXPECT_LE(wrapped.x, 300.0f);
    EXPECT_GT(wrapped.y, oneLine * 1.9f);
    // No glyph of a wrapped line leaves the rect sideways.
    Box b = GlyphBox(Draw());
    EXPECT_GE(b.minX, 100 - 1);
    EXPECT_LE(b.maxX, 400 + 1);
    // A newline always breaks.
    label->wordWrap = false;
    label->SetText("A\nB");
    EXPECT_GT(label->textSize().y, oneLine * 1.9f);
}

TEST_F(TextLabel, ScalesWithTheCanvasAndFollowsColour) {
    label->SetText("TAP");
    label->color = {1, 0, 0, 0.5f};
    // Box is a copy, so these numbers survive the next Draw(), which refills the same list. Going
    // from 1080 to 540 pixels wide halves the canvas scale and with it the width of the text.
    Box atReference = GlyphBox(Draw());
    EXPECT_EQ(list_.vertices[0].color, (Rgba{1, 0, 0, 0.5f}));
    ui.SetScreenSize({540, 960});
    Box atHalf = GlyphBox(Draw());
    EXPECT_NEAR(atHalf.maxX - atHalf.minX, (atReference.maxX - atReference.minX) * 0.5f, 1.0f);
}

}  // namespace

TEST_F(TextLabel, AnOutlineAndAShadowDrawTheGlyphsAgainBehindThem) {
    label->SetText("42");
    // The count is copied out at once because Draw() returns a reference to a list that later
    // calls rebuild.
    const size_t plain = Draw().vertices.size();
    const Box glyphs = GlyphBox(Draw());
    label->outlineColor = Rgba::Black();
    label->outlineWidth = 4;
    label->shadowColor = Rgba(0, 0, 0, 0.5f);
    label->shadowOffset = {0, -6};
    const UiDrawList& l = Draw();
    // The shadow, twelve outline copies, then the glyphs themselves on top.
    ASSERT_EQ(l.vertices.size(), plain * 14);
    // Order in the vertex array is drawing order, so the front belongs to the lowest layer and the
    // back to the topmost.
    const UiVertex& first = l.vertices.front();
    EXPECT_NEAR(first.color.a, 0.5f, 1e-3) << "the shadow comes first";
    const UiVertex& last = l.vertices.back();
    EXPECT_EQ(last.color.r, 1);
    EXPECT_EQ(last.color.a, 1) << "the label's own colour is drawn last";
    // Each side is set by the layer that reaches furthest. Downward the shadow's 6 units beat the
    // outline's 4; to the right the shadow has no offset, so the outline's 4 decide.
    const Box all = GlyphBox(l);
    EXPECT_NEAR(all.minY, glyphs.minY - 6, 1e-3) << "the shadow lies below";
    EXPECT_NEAR(all.maxX, glyphs.maxX + 4, 1e-3) << "the outline reaches out by its width";
    // A fading label fades its outline with it.
    label->color.a = 0.5f;
    // Index plain is the first vertex after the shadow's copy, so it belongs to the first outline
    // copy. Its alpha is the outline's 1 times the label's 0.5.
    EXPECT_NEAR(Draw().vertices[plain].color.a, 0.5f * 1.0f, 1e-3);
}
