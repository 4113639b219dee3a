// The menu widgets: the coin counter with its pop and its fit to the panel, the vibration
// toggle and its stored value, and the shortened numbers of price labels.

#include "screens_fixture.h"

#include <algorithm>
#include <climits>

#include "platform/assets/instantiate.h"
#include "props/props_components.h"
#include "ui/extensions.h"
#include "ui/vibrations_ui.h"

TEST(KiloFormat, ShortensLargeNumbersInWholeUnits) {
    const struct {
        int num;
        bool under10K;
        const char* text;
    } cases[] = {
        {0, true, "0"},
        {999, true, "999"},
        {1000, true, "1K"},
        {1500, true, "1K"},
        {1500, false, "1,500"},
        {9999, false, "9,999"},
        {9999, true, "9K"},
        {10000, false, "10K"},
        {25000, false, "25K"},
        {999999, false, "999K"},
        {1000000, false, "1M"},
        {2500000, false, "2M"},
        {1234567890, true, "1,234M"},
        {-5, false, "-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Extensions::KiloFormat(c.num, c.under10K), c.text) << c.num << (c.under10K ? " (under 10K)" : "");
}

class MenuWidgetsTest : public ScreensFixture {};

// The HUD's own counter at phone sizes: a purse of any size the store holds is drawn inside the
// counter's panel and on screen, shrunk only as far as it must be, and a small purse after a
// large one takes the designed size again.
TEST_F(MenuWidgetsTest, TheHudCoinCounterFitsAnyPurseInsideItsPanel) {
    RegisterPropsComponents();  // the HUD's flying coin template
    for (Vec2 screen : {Vec2{540, 960}, Vec2{1080, 1920}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        ui.SetScreenSize(screen);
        store->SetInt("Coins", 0);
        std::string error;
        auto hudTemplate = assets.LoadTemplate("templates/hud", error);
        ASSERT_TRUE(hudTemplate) << error;
        SceneObject* hud = InstantiateInto(world, *hudTemplate, nullptr, nullptr, nullptr);
        ASSERT_TRUE(hud);
        world.Frame(kDt);
        auto* counter = hud->GetComponentInChildren<CoinsUI>(true);
        ASSERT_TRUE(counter && counter->coinsText);
        Text& label = *counter->coinsText;
        const float designed = label.fontSize;
        const RectTransform& panel = *counter->object().GetComponent<RectTransform>();
        const struct {
            int coins;
            bool shrunk;
        } purses[] = {{1234, false}, {9999999, true}, {INT_MAX, true}, {INT_MIN, true}, {57, false}};
        for (const auto& purse : purses) {
            SCOPED_TRACE(purse.coins);
            store->SetInt("Coins", purse.coins);
            game->AddCoins(0);  // the counter hears of a change
            Step(0.3f);         // past the pop
            ASSERT_EQ(label.text(), std::to_string(purse.coins));
            EXPECT_EQ(label.fontSize < designed, purse.shrunk);
            // The glyphs with their outline, in screen pixels, against the panel's corners.
            Vec2 corners[4];
            panel.GetWorldCorners(corners);
            const Vec3 at = label.transform().position();
            const float k = label.transform().lossyScale().x;
            float lo = 1e9f, hi = -1e9f;
            for (const Text::Quad& q : label.Layout()) {
                lo = std::min(lo, at.x + k * (q.min.x - label.outlineWidth));
                hi = std::max(hi, at.x + k * (q.max.x + label.outlineWidth));
            }
            EXPECT_GE(lo, corners[0].x) << "the number runs out of the panel's left end";
            EXPECT_LE(hi, corners[2].x) << "the number runs out of the panel's right end";
            EXPECT_LE(corners[2].x, screen.x);
            EXPECT_LE(label.textSize().x, label.rectTransform()->size().x);
            // Shrunk, it still fills most of its rect: no smaller than it must be.
            if (purse.shrunk) {
                EXPECT_GT(label.textSize().x + 2 * label.outlineWidth, 0.95f * label.rectTransform()->size().x);
            }
        }
        world.DestroyImmediate(hud);
    }
}

TEST_F(MenuWidgetsTest, TheVibrationToggleStoresItsStateAndSamplesWhenSwitchedOn) {
    SceneObject* toggleObject = Child(nullptr, "VibrationButton");
    auto* toggle = toggleObject->AddComponent<VibrationsUI>();
    EXPECT_FALSE(toggleObject->activeSelf()) << "it hides itself when created";
    toggle->onText = TextObject(toggleObject, "Label");
    toggleObject->SetActive(true);  // its panel shows it
    const struct {
        int stored;  // "vibrations" after the tap, -1 before any
        const char* label;
        bool sample;
    } steps[] = {{-1, "ON", false}, {1, "OFF", false}, {0, "ON", true}, {1, "OFF", false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const int before = vibrations;
        if (i > 0) toggle->OnTap();
        EXPECT_EQ(store->GetInt("vibrations", -1), steps[i].stored);
        EXPECT_EQ(toggle->onText->text(), steps[i].label);
        EXPECT_EQ(vibrations - before, steps[i].sample ? 1 : 0) << "a sample vibration plays when switched on";
        Step(0.1f);  // past the haptic cooldown
    }
}

TEST_F(MenuWidgetsTest, TheCoinCounterShowsTheStoredPurseAndPopsOncePerChange) {
    store->SetInt("Coins", 1234);
    SceneObject* counter = Child(nullptr, "CoinCounter");
    auto* coins = counter->AddComponent<CoinsUI>();
    coins->coinsText = TextObject(counter, "CoinsText");
    world.Frame(kDt);
    EXPECT_EQ(coins->coinsText->text(), "1234");
    EXPECT_EQ(counter->transform.localScale().x, 1);

    game->IncrementCoins();
    EXPECT_EQ(coins->coinsText->text(), "1235");
    Step(0.1f);
    const float popped = counter->transform.localScale().x;
    EXPECT_GT(popped, 1.05f) << "the counter swells";
    game->AddCoins(10);  // a second change restarts the pop from rest
    EXPECT_EQ(counter->transform.localScale().x, 1);
    EXPECT_EQ(coins->coinsText->text(), "1245");
    Step(0.25f);
    EXPECT_NEAR(counter->transform.localScale().x, 1, 1e-4) << "and is back at rest after 0.2 s";
    EXPECT_FALSE(coins->scaleTween.IsActive());
}
