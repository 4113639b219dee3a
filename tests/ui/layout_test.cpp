#include <functional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

struct ScreenCase {
    Vec2 screen;
    float match;
    float scale;  // expected pixels per reference unit
    Canvas::ScreenMatchMode mode = Canvas::ScreenMatchMode::MatchWidthOrHeight;
};
constexpr Canvas::ScreenMatchMode kExpand = Canvas::ScreenMatchMode::Expand;
constexpr Canvas::ScreenMatchMode kShrink = Canvas::ScreenMatchMode::Shrink;

// A label anchored to the top-right corner, 20 units in from the right and 30 down from the top.
class TopRightLayout : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(TopRightLayout, StaysInTheCornerAtAnyScreenSize) {
    const ScreenCase& c = GetParam();
    MakeCanvas(c.screen, c.match);
    canvas->screenMatchMode = c.mode;
    canvas->Apply();
    RectTransform* label = Element(nullptr, {1, 1}, {1, 1}, {1, 1}, {300, 100}, {-20, -30});
    EXPECT_NEAR(canvas->scale(), c.scale, 1e-4f);
    Vec2 corners[4];
    label->GetWorldCorners(corners);
    ExpectNear(corners[2], {c.screen.x - 20 * c.scale, c.screen.y - 30 * c.scale});
    ExpectNear(corners[0], {c.screen.x - 320 * c.scale, c.screen.y - 130 * c.scale});
    // The same after a frame of the UI system (layout runs again and must not drift).
    Frame();
    label->GetWorldCorners(corners);
    ExpectNear(corners[2], {c.screen.x - 20 * c.scale, c.screen.y - 30 * c.scale});
}

INSTANTIATE_TEST_SUITE_P(Screens, TopRightLayout,
                         ::testing::Values(ScreenCase{{1080, 1920}, 0, 1},              // reference
                                           ScreenCase{{540, 960}, 0, 0.5f},             // half size
                                           ScreenCase{{720, 1600}, 0, 720.0f / 1080},   // narrower phone, width match
                                           ScreenCase{{720, 1600}, 1, 1600.0f / 1920},  // the same, height match
                                           ScreenCase{{2160, 960}, 0.5f, 1},            // log blend of 2 and 0.5
                                           // Expand: the smaller ratio, whatever the match says.
                                           ScreenCase{{540, 960}, 1, 0.5f, kExpand},            // portrait phone
                                           ScreenCase{{1280, 720}, 0, 720.0f / 1920, kExpand},  // landscape window
                                           ScreenCase{{1620, 1920}, 0, 1, kExpand},   // a wide tablet: by the height
                                           ScreenCase{{2160, 960}, 0, 2, kShrink}));  // the larger ratio

TEST_F(UiFixture, ResizingKeepsAnchoredPositionsAndStretchesRects) {
    MakeCanvas({1080, 1920});
    RectTransform* corner = Element(nullptr, {1, 1}, {1, 1}, {1, 1}, {300, 100}, {-20, -30});
    // Full screen minus a 20-unit margin, and a child centred in it.
    RectTransform* panel = Element(nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0});
    RectTransform* inner = Centered(&panel->object(), {100, 100}, {10, 0});
    ui.SetScreenSize({540, 960});

    Vec2 c[4];
    corner->GetWorldCorners(c);
    ExpectNear(c[2], {540 - 10, 960 - 15});
    EXPECT_EQ(corner->anchoredPosition(), Vec2(-20, -30));
    panel->GetWorldCorners(c);
    ExpectNear(c[0], {10, 10});
    ExpectNear(c[2], {530, 950});
    ExpectNear(panel->size(), {1040, 1880});
    Vec3 centre = inner->transform().position();
    ExpectNear({centre.x, centre.y}, {270 + 5, 480});
}

TEST_F(UiFixture, TransformPlacementIsScreenPixelsAndSurvivesResize) {
    MakeCanvas({1080, 1920});
    RectTransform* icon = Element(nullptr, {1, 1}, {1, 1}, {0.5f, 0.5f}, {80, 80}, {-100, -100});
    ExpectNear({icon->transform().position().x, icon->transform().position().y}, {980, 1820});
    // Moving the Transform (as a move tween does) is moving the element.
    icon->transform().SetPosition({1000, 1800, 0});
    ExpectNear(icon->anchoredPosition(), {-80, -120});
    ui.SetScreenSize({540, 960});
    ExpectNear({icon->transform().position().x, icon->transform().position().y}, {540 - 40, 960 - 60});
}

TEST_F(UiFixture, LocalScaleAndRotationApplyAroundThePivot) {
    MakeCanvas({1080, 1920});
    // Pivot at the bottom-left corner, placed at the screen centre.
    RectTransform* box = Element(nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0});
    box->transform().SetLocalScale({2, 2, 1});
    Vec2 c[4];
    box->GetWorldCorners(c);
    ExpectNear(c[0], {540, 960});
    ExpectNear(c[2], {740, 1060});
    EXPECT_TRUE(box->ContainsScreenPoint({730, 1050}));
    EXPECT_FALSE(box->ContainsScreenPoint({530, 950}));
    // A quarter turn about the screen normal swings the rect up around the pivot.
    box->transform().SetLocalScale({1, 1, 1});
    box->transform().SetLocalEulerAngles({0, 0, 90});
    box->GetWorldCorners(c);
    ExpectNear(c[3], {540, 1060}, 0.05f);
    EXPECT_TRUE(box->ContainsScreenPoint({520, 1050}));
}

TEST_F(UiFixture, ACopySpawnedAtAScreenPointKeepsItsPlace) {
    MakeCanvas({540, 960});
    // Built in a batch and placed before it wakes, as a template spawn does.
    world.BeginBatch();
    SceneObject* o = world.CreateObject("FloatingText", &canvas->object());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({50, 50});  // the template's own place, overridden by the spawn
    o->transform.SetPosition({270, 624, 0});
    SceneObject* unplaced = world.CreateObject("Plain", &canvas->object());
    auto* rt2 = unplaced->AddComponent<RectTransform>();
    rt2->SetAnchors({0, 0}, {0, 0});
    rt2->SetAnchoredPosition({50, 50});
    world.CommitBatch();
    Frame();
    ExpectNear({o->transform.position().x, o->transform.position().y}, {270, 624});
    ExpectNear({unplaced->transform.position().x, unplaced->transform.position().y}, {25, 25});
}

// Draw order: canvases by sorting order, parents before children, siblings in order; inactive
// objects and disabled graphics draw nothing. Each element is told apart by its colour.
TEST_F(UiFixture, DrawOrderFollowsTheTreeAndSkipsHiddenElements) {
    MakeCanvas();
    auto red = Rgba::Red(), green = Rgba::Green(), blue = Rgba::Blue(), black = Rgba::Black();
    RectTransform* parent = Centered(nullptr, {100, 100}, {0, 0});
    ImageOn(parent, red);
    ImageOn(Centered(&parent->object(), {10, 10}, {0, 0}), green);
    RectTransform* hidden = Centered(&parent->object(), {10, 10}, {0, 0});
    ImageOn(hidden, black);
    ImageOn(Centered(&hidden->object(), {10, 10}, {0, 0}), black);
    hidden->object().SetActive(false);
    ImageOn(Centered(&parent->object(), {10, 10}, {0, 0}), blue)->SetEnabled(false);
    ImageOn(Centered(nullptr, {10, 10}, {0, 0}), blue);

    // A second canvas enabled earlier but sorted above draws last.
    SceneObject* top = world.CreateObject("TopCanvas");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    auto* topRt = world.CreateObject("Overlay", top)->AddComponent<RectTransform>();
    ImageOn(topRt, Rgba::Yellow());

    const UiDrawList& list = Draw();
    std::vector<Rgba> order;
    for (size_t i = 0; i < list.vertices.size(); i += 4) order.push_back(list.vertices[i].color);
    std::vector<Rgba> expected{red, green, blue, Rgba::Yellow()};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(list.indices.size(), 6 * expected.size());
    // Plain colours share one command.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].indexCount, list.indices.size());
}

// The layout looks its components up once and again only when the tree changes shape: each
// kind of change shows in the next draw, and an element keeps to its new parent's rect.
TEST_F(UiFixture, TheDrawListFollowsEveryChangeToTheTree) {
    MakeCanvas();
    auto red = Rgba::Red(), green = Rgba::Green(), blue = Rgba::Blue(), yellow = Rgba::Yellow();
    RectTransform* a = Centered(nullptr, {100, 100}, {0, 0}, "A");
    ImageOn(a, red);
    RectTransform* b = Centered(nullptr, {200, 50}, {200, 0}, "B");
    ImageOn(b, green);
    ImageOn(Centered(nullptr, {10, 10}, {0, -300}, "C"), yellow);
    // In the top-right corner of its parent.
    RectTransform* corner = Element(&a->object(), {1, 1}, {1, 1}, {1, 1}, {10, 10}, {0, 0}, "Corner");
    auto colours = [&] {
        const UiDrawList& list = Draw();
        std::vector<Rgba> order;
        for (size_t i = 0; i < list.vertices.size(); i += 4) order.push_back(list.vertices[i].color);
        return order;
    };
    auto at = [](RectTransform* rt) { return Vec2{rt->transform().position().x, rt->transform().position().y}; };
    EXPECT_EQ(colours(), (std::vector<Rgba>{red, green, yellow}));
    ExpectNear(at(corner), {590, 1010});

    struct Step {
        const char* change;
        std::function<void()> make;
        std::vector<Rgba> order;
    };
    const Step steps[] = {
        {"a graphic added", [&] { ImageOn(corner, blue); }, {red, blue, green, yellow}},
        {"siblings reordered", [&] { b->transform().SetAsFirstSibling(); }, {green, red, blue, yellow}},
        {"an element moved to another parent",
         [&] { corner->transform().SetParent(&b->transform(), false); },
         {green, blue, red, yellow}},
        {"an element destroyed", [&] { world.DestroyImmediate(&a->object()); }, {green, blue, yellow}},
        {"a nested canvas, drawn in its own turn", [&] { b->object().AddComponent<Canvas>(); }, {yellow, green, blue}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        EXPECT_EQ(colours(), step.order);
        if (std::string(step.change) == "an element moved to another parent") {
            SCOPED_TRACE("in the corner of the new parent's rect");
            ExpectNear(at(corner), {840, 985});
        }
    }
}

}  // namespace
