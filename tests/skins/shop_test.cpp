// The skin shop in a real game run, in level 1's main menu: trying on, buying against the
// coins, wearing and taking off, leaving while trying, the free skin of a rewarded advert,
// the price texts, a bought skin worn again after a restart and on the next level, and the shop
// button dimmed and out of reach of a tap under the bonus offer.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "control/custom_cam.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/store_keys.h"
#include "platform/core/field_codec.h"
#include "platform/core/scene_object.h"
#include "platform/input/input_event.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/vcam/virtual_camera.h"
#include "skins/skin_button_ui.h"
#include "skins/skin_manager.h"
#include "skins/skin_setter.h"
#include "skins/skins_ui.h"
#include "skins_fixture.h"
#include "ui/coins_ui.h"
#include "ui/get_saved_ui.h"
#include "ui/level_bonus_ui.h"
#include "ui/level_complete_ui.h"
#include "ui/ui_manager.h"
#include "support/program.h"

namespace {

bool Shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }

class ShopTest : public ShopGame {
protected:
    /// What the player's character wears: its identifier, "" when bare.
    std::string Worn() {
        SkinSetter* p = Player();
        return p && p->currentSkinData ? p->currentSkinData->identifier : "";
    }
    std::string Selection() { return Shop().currentSkinData ? Shop().currentSkinData->identifier : ""; }
    std::string Registered() { return store->GetString(StoreKey::kCurrentPlayerSkin, "<absent>"); }
    bool Bought(const std::string& identifier) { return store->GetInt(identifier, 0) == 1; }
    bool Buying() { return Shown(Shop().buyButton ? Ref<SceneObject>(&Shop().buyButton->object()) : nullptr); }
    bool AdvertOffered() { return Shown(Shop().randomSkinButton); }
    void Tap(const std::string& identifier) { ButtonOf(identifier).OnButton(); }
};

TEST_F(ShopTest, TryingOnNeverWritesTheStore) {
    Start();
    ASSERT_EQ(Worn(), "") << "a fresh install wears nothing";
    Shop().Show();
    EXPECT_TRUE(Shop().isOpen());
    EXPECT_EQ(Selection(), "");
    EXPECT_TRUE(AdvertOffered());
    EXPECT_FALSE(Buying());

    Tap("skin_cap");
    EXPECT_EQ(Worn(), "skin_cap");
    EXPECT_EQ(Selection(), "skin_cap");
    EXPECT_TRUE(Buying()) << "the buy button in place of the advert's";
    EXPECT_FALSE(AdvertOffered());
    EXPECT_EQ(Shop().buyButtonText->text(), "150 <sprite=0>");
    EXPECT_TRUE(Shown(ButtonOf("skin_cap").selectionFrame));

    Tap("skin_crown");  // another one in its place
    EXPECT_EQ(Worn(), "skin_crown");
    EXPECT_FALSE(Shown(ButtonOf("skin_cap").selectionFrame));
    EXPECT_EQ(Shop().buyButtonText->text(), "1K <sprite=0>");

    Tap("skin_crown");  // twice: taken off
    EXPECT_EQ(Worn(), "");
    EXPECT_EQ(Selection(), "");
    EXPECT_FALSE(Buying());
    EXPECT_TRUE(AdvertOffered());

    Tap("skin_cap");
    Shop().StopTryingSkin();
    EXPECT_EQ(Worn(), "");
    EXPECT_FALSE(Buying());

    EXPECT_EQ(Registered(), "<absent>");
    for (const SkinRef& s : world().SingletonOf<SkinManager>()->loadedSkins) EXPECT_FALSE(store->HasKey(s->identifier));
    Frames(2);
    EXPECT_EQ(Player()->currentSkinObject.get(), nullptr);
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}

// With 150 coins: the 200 skin is tried but its buy button does not take a tap; the 150 one
// is bought, leaving 0, and the purchase shows at once.
TEST_F(ShopTest, BuyingAgainstTheCoins) {
    store->SetInt(StoreKey::kCoins, 150);
    Start();
    int coinEvents = 0;
    world().SingletonOf<GameManager>()->OnCoinsChanged.Subscribe([&] { ++coinEvents; });
    Shop().Show();

    Tap("skin_party_cone");
    ASSERT_TRUE(Buying());
    EXPECT_FALSE(Shop().buyButton->interactable);
    Shop().buyButton->Click();
    EXPECT_FALSE(Bought("skin_party_cone"));
    EXPECT_EQ(Coins(), 150);

    Tap("skin_cap");
    ASSERT_TRUE(Shop().buyButton->interactable);
    Shop().buyButton->Click();
    EXPECT_TRUE(Bought("skin_cap"));
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(store->GetInt(StoreKey::kCoins, -1), 0);
    EXPECT_EQ(coinEvents, 1) << "the coin counter hears of it";
    {
        World::Scope scope(world());
        CoinsUI* counter = world().FindFirst<CoinsUI>();
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->coinsText->text(), "0") << "the menu's counter shows what is left";
    }
    EXPECT_EQ(Registered(), "skin_cap");
    EXPECT_EQ(Worn(), "skin_cap") << "kept on";
    EXPECT_EQ(Selection(), "skin_cap");
    EXPECT_FALSE(Buying());
    EXPECT_TRUE(AdvertOffered());
    SkinButtonUI& cap = ButtonOf("skin_cap");
    EXPECT_EQ(cap.costText->text(), "");
    EXPECT_EQ(cap.background->color, SkinButtonUI::kBoughtColor);
    EXPECT_EQ(ButtonOf("skin_party_cone").costText->text(), "200 <sprite=0>");

    // Bought once, never paid for twice.
    Shop().BuySkin();
    EXPECT_EQ(Coins(), 0);
}

// A bought skin: a tap on the worn one takes it off and stores none, another puts it back.
TEST_F(ShopTest, TheWornSkinTogglesOffAndOn) {
    store->SetInt("skin_cap", 1);
    store->SetInt("skin_top_hat", 1);
    store->SetString(StoreKey::kCurrentPlayerSkin, "skin_cap");
    Start();
    EXPECT_EQ(Worn(), "skin_cap");
    EXPECT_EQ(ButtonOf("skin_cap").costText->text(), "");
    EXPECT_EQ(ButtonOf("skin_cap").background->color, SkinButtonUI::kBoughtColor);
    Shop().Show();
    EXPECT_EQ(Selection(), "skin_cap");

    Tap("skin_cap");
    EXPECT_EQ(Worn(), "");
    EXPECT_EQ(Registered(), "");
    Tap("skin_cap");
    EXPECT_EQ(Worn(), "skin_cap");
    EXPECT_EQ(Registered(), "skin_cap");
    Tap("skin_top_hat");
    EXPECT_EQ(Worn(), "skin_top_hat");
    EXPECT_EQ(Registered(), "skin_top_hat");
    EXPECT_FALSE(Buying()) << "a bought skin is worn, never offered";
}

// Leaving while trying puts the registered skin back on, or leaves the character bare; the
// camera rig steps back while the shop is open.
TEST_F(ShopTest, LeavingWhileTrying) {
    struct Case {
        const char* registered;
        const char* tried;
        const char* wornAfter;
    };
    for (const Case& c : {Case{"", "skin_crown", ""}, Case{"skin_cap", "skin_crown", "skin_cap"},
                          Case{"skin_cap", "skin_party_cone", "skin_cap"}}) {
        SCOPED_TRACE(std::string("registered ") + c.registered + ", tried " + c.tried);
        store->DeleteAll();
        if (*c.registered) {
            store->SetInt(c.registered, 1);
            store->SetString(StoreKey::kCurrentPlayerSkin, c.registered);
        }
        Start();
        CustomCam* rig = world().SingletonOf<CustomCam>();
        ASSERT_NE(rig, nullptr);
        Shop().Show();
        EXPECT_EQ(rig->vCam->priority, SkinsUI::kOpenPriority);
        EXPECT_FALSE(Shown(Shop().skinsUIButton));
        Tap(c.tried);
        Shop().Quit();
        EXPECT_FALSE(Shop().isOpen());
        EXPECT_TRUE(Shown(Shop().skinsUIButton));
        EXPECT_EQ(rig->vCam->priority, SkinsUI::kClosedPriority);
        EXPECT_EQ(Worn(), c.wornAfter);
        EXPECT_EQ(store->GetString(StoreKey::kCurrentPlayerSkin, ""), c.registered);
        run.reset();
    }
}

TEST_F(ShopTest, PricesAreShortenedFromAThousand) {
    struct Case {
        int cost;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{150, "150"}, Case{999, "999"}, Case{1000, "1K"}, Case{1999, "1K"},
                          Case{25000, "25K"}, Case{999999, "999K"}, Case{1000000, "1M"}}) {
        EXPECT_EQ(SkinsUI::PriceText(c.cost), std::string(c.text) + " <sprite=0>") << c.cost;
    }
    Start();
    EXPECT_EQ(ButtonOf("skin_crown").costText->text(), "1K <sprite=0>");
    EXPECT_EQ(ButtonOf("skin_halo").costText->text(), "900 <sprite=0>");
}

// A watched rewarded advert gives a skin not yet bought, shown on the reward panel; closing
// the panel unlocks it and puts it on. An advert not watched to the end gives nothing.
TEST_F(ShopTest, TheFreeSkinOfARewardedAdvert) {
    Start();
    const std::vector<SkinRef>& all = world().SingletonOf<SkinManager>()->loadedSkins;
    // Everything but the halo is bought: the advert can only give the halo.
    for (const SkinRef& s : all)
        if (s->identifier != "skin_halo") store->SetInt(s->identifier, 1);
    ads.SetRewardedAvailable(true);
    Shop().Show();

    ads.SetRewardedEarned(false);
    Shop().GetRandomSkin();
    EXPECT_FALSE(Shown(Shop().skinRewardUIPanel)) << "not watched to the end: nothing";
    EXPECT_FALSE(Bought("skin_halo"));

    ads.SetRewardedEarned(true);
    Shop().GetRandomSkin();
    ASSERT_TRUE(Shown(Shop().skinRewardUIPanel));
    ASSERT_EQ(Shop().currentSkinRewardData, Skin("skin_halo"));
    EXPECT_EQ(Shop().rewardIllustration->sprite, Skin("skin_halo")->illustrationSprite.sprite);
    EXPECT_FALSE(Bought("skin_halo")) << "given when the panel closes";
    Frames(120);  // the backdrop pops and swings
    EXPECT_NEAR(Shop().rewardIllustrationBG->transform.localScale().x, 1, 0.01f);

    Shop().CloseSkinRewardUI();
    EXPECT_FALSE(Shown(Shop().skinRewardUIPanel));
    EXPECT_TRUE(Bought("skin_halo"));
    EXPECT_EQ(Registered(), "skin_halo");
    EXPECT_EQ(Worn(), "skin_halo");
    EXPECT_EQ(ButtonOf("skin_halo").costText->text(), "");
    EXPECT_EQ(Coins(), 0) << "free";
    EXPECT_FALSE(AdvertOffered()) << "every skin is bought: the advert has nothing left to give";
}

// Bought and worn in one run, worn from the start of the next, and on its next level.
TEST_F(ShopTest, TheBoughtSkinIsWornAfterARestartAndOnTheNextLevel) {
    auto saved = SettingsStore::Open(files.path());
    ASSERT_TRUE(saved);
    saved->SetInt(StoreKey::kCoins, 500);
    Start(saved.get());
    Shop().Show();
    Tap("skin_cowboy_hat");
    Shop().buyButton->Click();
    Shop().Quit();
    EXPECT_EQ(Worn(), "skin_cowboy_hat");
    run.reset();
    saved.reset();

    auto reopened = SettingsStore::Open(files.path());
    EXPECT_EQ(reopened->GetInt(StoreKey::kCoins, -1), 50);
    Start(reopened.get());
    EXPECT_EQ(Worn(), "skin_cowboy_hat");
    {
        World::Scope scope(world());
        world().SingletonOf<LevelManager>()->NextLevel();
    }
    const int next = world().activeScene() + 1;
    for (int i = 0; i < 300 && !(world().activeScene() == next && Player() && Player()->currentSkinData); ++i)
        Frames(1);
    ASSERT_EQ(world().activeScene(), next);
    EXPECT_EQ(Worn(), "skin_cowboy_hat") << "the next level's player wears it too";
    run.reset();
}

// The shop button shows in the menu and hides in play.
TEST_F(ShopTest, TheShopButtonHidesInPlay) {
    Start();
    EXPECT_TRUE(Shown(Shop().skinsUIButton));
    {
        World::Scope scope(world());
        world().SingletonOf<GameManager>()->GameStarted();
    }
    EXPECT_FALSE(Shown(Shop().skinsUIButton));
    {
        World::Scope scope(world());
        world().SingletonOf<LevelManager>()->NextLevel();
    }
    for (int i = 0; i < 300 && !Shown(Shop().skinsUIButton); ++i) Frames(1);
    EXPECT_TRUE(Shown(Shop().skinsUIButton)) << "back when the next level has loaded";
}

// A finger on the shop button while a screen that dims the game is up: the dim is drawn over
// the button and takes the tap, so the shop stays shut; once the bonus offer is closed the same
// tap opens the shop. The screens of play (the revive offer, game over, level complete) come
// after the start, when the button is gone, and a tap there opens nothing either.
TEST_F(ShopTest, AScreenThatDimsTheMenuTakesTheTapOnTheShopButton) {
    auto middle = [](SceneObject& o) {
        Vec2 c[4];
        o.GetComponent<RectTransform>()->GetWorldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    };
    auto tap = [&](Vec2 at) {
        finger.Push(InputEvent::Down(at));
        Frames(1);
        finger.Push(InputEvent::Up(at));
        Frames(1);
    };
    ads.SetRewardedAvailable(true);
    Start();
    LevelBonusUI* offer = nullptr;
    UIManager* hud = nullptr;
    Vec2 shopButton;
    {
        World::Scope scope(world());
        offer = world().FindFirst<LevelBonusUI>();
        hud = world().FindFirst<UIManager>();
        ASSERT_TRUE(offer && offer->isOpen()) << "a rewarded advert is ready: the offer is up";
        ASSERT_TRUE(hud);
        ASSERT_TRUE(Shown(Shop().skinsUIButton));
        Button* face = Shop().skinsUIButton->GetComponentInChildren<Button>();
        ASSERT_TRUE(face);
        shopButton = middle(face->object());
    }
    {
        World::Scope scope(world());
        Graphic* top = world().Get<UiSystem>()->RaycastTop(shopButton);
        ASSERT_TRUE(top);
        EXPECT_TRUE(top->object().transform.IsChildOf(offer->transform())) << ObjectPath(top->object());
    }
    tap(shopButton);
    EXPECT_FALSE(Shop().isOpen()) << "the offer's dim takes the tap";
    EXPECT_TRUE(offer->isOpen());
    SceneObject* close = offer->closeLabel()->object().parentObject();
    ASSERT_TRUE(close);
    tap(middle(*close));
    ASSERT_FALSE(offer->isOpen()) << "the offer's closing button";
    EXPECT_TRUE(Shown(Shop().skinsUIButton));
    tap(shopButton);
    EXPECT_TRUE(Shop().isOpen()) << "with the offer gone the button opens the shop";
    Transform* shut = Shop().panel->transform.Find("Sheet/CloseButton");
    ASSERT_TRUE(shut);
    tap(middle(shut->object()));
    ASSERT_FALSE(Shop().isOpen());

    ads.SetRewardedAvailable(false);
    {
        World::Scope scope(world());
        world().SingletonOf<GameManager>()->GameStarted();
    }
    const struct {
        const char* screen;
        std::function<void()> open;
    } inPlay[] = {
        {"the revive offer", [&] { hud->getSavedUI->SetUI(); }},
        {"game over", [&] { hud->SetGameOverUI(); }},
        {"level complete", [&] { hud->object().GetComponentInChildren<LevelCompleteUI>(true)->SetLevelCompletedUI(); }},
    };
    for (const auto& c : inPlay) {
        SCOPED_TRACE(c.screen);
        {
            World::Scope scope(world());
            c.open();
        }
        Frames(1);
        EXPECT_FALSE(Shown(Shop().skinsUIButton));
        tap(shopButton);
        EXPECT_FALSE(Shop().isOpen());
    }
}

namespace {

/// The screen rectangle an element covers (min, max), pixels: the box round its corners.
std::pair<Vec2, Vec2> Covered(const SceneObject& o) {
    Vec2 c[4];
    o.GetComponent<RectTransform>()->GetWorldCorners(c);
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi};
}

bool Overlap(const std::pair<Vec2, Vec2>& a, const std::pair<Vec2, Vec2>& b) {
    constexpr float kTouch = 0.5f;  // edges that meet do not overlap
    return a.first.x < b.second.x - kTouch && b.first.x < a.second.x - kTouch && a.first.y < b.second.y - kTouch &&
           b.first.y < a.second.y - kTouch;
}

}  // namespace

// The menu at both phone sizes and in a landscape window, with the bonus offer up and once it
// is closed: the shop button, at the top of its pulse, and the disc its glow sweeps as it
// spins cover nothing else drawn there; no two buttons overlap; everything is on the screen.
TEST_F(ShopTest, TheShopButtonCoversNothingOfTheMenuOrTheBonusOfferAtAnyScreenShape) {
    ads.SetRewardedAvailable(true);
    constexpr float kPulse = 1.05f;  // the button's largest scale
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        run.reset();
        screenWidth = w;
        screenHeight = h;
        Start();
        World::Scope scope(world());
        auto* offer = world().FindFirst<LevelBonusUI>();
        ASSERT_TRUE(offer && offer->isOpen()) << "a rewarded advert is ready: the offer is up";
        ASSERT_TRUE(Shown(Shop().skinsUIButton) && Shop().skinsUIButtonGlow);
        const Transform& shopButton = Shop().skinsUIButton->transform;
        const Transform& glow = Shop().skinsUIButtonGlow->transform;
        for (bool offerUp : {true, false}) {
            SCOPED_TRACE(offerUp ? "the bonus offer" : "the menu");
            if (!offerUp) {
                offer->Close();
                Frames(1);
            }
            const float grow = kPulse / shopButton.localScale().x;
            const Vec3 centre = glow.position();
            float reach = 0;
            std::vector<std::pair<Vec2, Vec2>> face;
            std::vector<std::pair<std::string, std::pair<Vec2, Vec2>>> others, buttons;
            std::vector<Graphic*> drawn;
            world().FindAll<Graphic>(drawn);
            for (Graphic* g : drawn) {
                const std::pair<Vec2, Vec2> box = Covered(g->object());
                EXPECT_GE(box.first.x, -0.5f) << ObjectPath(g->object());
                EXPECT_GE(box.first.y, -0.5f) << ObjectPath(g->object());
                EXPECT_LE(box.second.x, w + 0.5f) << ObjectPath(g->object());
                EXPECT_LE(box.second.y, h + 0.5f) << ObjectPath(g->object());
                if (g->object().transform.IsChildOf(glow)) {
                    Vec2 c[4];
                    g->rectTransform()->GetWorldCorners(c);
                    for (const Vec2& p : c) reach = std::max(reach, (p - Vec2{centre.x, centre.y}).Length() * grow);
                } else if (g->object().transform.IsChildOf(shopButton)) {
                    const Vec2 mid = (box.first + box.second) * 0.5f, half = (box.second - box.first) * (0.5f * grow);
                    face.push_back({mid - half, mid + half});
                } else if (box.first.x > 0.5f || box.first.y > 0.5f || box.second.x < w - 0.5f ||
                           box.second.y < h - 0.5f) {
                    others.push_back({ObjectPath(g->object()), box});  // not a backdrop of the whole screen
                    if (g->object().GetComponent<Button>()) buttons.push_back(others.back());
                }
            }
            ASSERT_FALSE(face.empty());
            ASSERT_GT(reach, 0);
            for (const auto& [path, box] : others) {
                SCOPED_TRACE(path);
                for (const auto& f : face) EXPECT_FALSE(Overlap(f, box)) << "under the shop button";
                const Vec2 nearest{std::clamp(centre.x, box.first.x, box.second.x),
                                   std::clamp(centre.y, box.first.y, box.second.y)};
                EXPECT_GE((nearest - Vec2{centre.x, centre.y}).Length(), reach - 0.5f) << "under its glow";
            }
            for (size_t i = 0; i < buttons.size(); ++i)
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(Overlap(buttons[i].second, buttons[j].second))
                        << buttons[i].first << " and " << buttons[j].first;
        }
    }
}

// The program as a player meets it, headless: with 500 coins saved, the bonus offer turned
// down (its dim covers the shop button), the shop opened, the cowboy hat tried, bought and the
// shop closed by recorded taps. The store keeps what was paid and what is worn, and the next
// level's player starts with the hat on.
TEST(ShopProgram, BoughtByTapsAndWornOnTheNextLevel) {
    TestDir dir;
    {
        auto saved = SettingsStore::Open(dir.path());
        ASSERT_TRUE(saved);
        saved->SetInt(StoreKey::kCoins, 500);
    }
    // Taps in pixels of the 540 x 960 headless screen, from the bottom left: the layout of the
    // 1080 x 1920 reference at half size.
    const std::map<int, std::pair<float, float>> taps = {
        {30, {270, 170}},      // the bonus offer's NO THANKS
        {60, {222.5f, 790}},   // the shop button
        {90, {207, 306.5f}},   // the cowboy hat: second row, second column
        {120, {270, 65}},      // buy
        {150, {505, 537.5f}},  // close
    };
    const int frames = 190;
    {
        std::ofstream rec(dir / "taps.jsonl");
        rec << R"({"recording": "boardbrawl-input", "version": 1, "seed": 1, "dt": 0.016666666666666666})"
            << "\n";
        std::pair<float, float> at{270, 480};
        bool held = false;
        for (int f = 1; f <= frames; ++f) {
            bool down = false, up = false;
            if (auto t = taps.find(f); t != taps.end()) {
                at = t->second;
                down = held = true;
            } else if (held && taps.count(f - 2)) {
                up = true;
                held = false;
            }
            nlohmann::json line = {{"frame", f},          {"dt", 1.0 / 60}, {"held", held},
                                   {"down", down},        {"up", up},       {"pos", {at.first, at.second}},
                                   {"screen", {540, 960}}};
            rec << line.dump() << "\n";
        }
    }
    const std::string data = " --headless --data-dir " + dir.path().string();
    ProgramRun shop = RunProgram(data + " --replay " + dir.File("taps.jsonl") + " --frames " + std::to_string(frames) +
                                 " --trace " + dir.File("shop.jsonl"));
    ASSERT_EQ(shop.status, 0) << shop.output;
    {
        auto saved = SettingsStore::Open(dir.path());
        EXPECT_EQ(saved->GetInt(StoreKey::kCoins, -1), 50);
        EXPECT_EQ(saved->GetInt("skin_cowboy_hat", 0), 1);
        EXPECT_EQ(saved->GetString(StoreKey::kCurrentPlayerSkin, ""), "skin_cowboy_hat");
        EXPECT_FALSE(saved->HasKey("skin_cap")) << "nothing else bought";
    }
    auto events = [&](const std::string& file, const std::string& type) {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / file);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("type", "") == type) out.push_back(j);
        }
        return out;
    };
    auto bought = events("shop.jsonl", "skin_bought");
    ASSERT_EQ(bought.size(), 1u) << shop.output;
    EXPECT_EQ(bought[0]["skin"], "skin_cowboy_hat");
    EXPECT_EQ(bought[0]["coins"], 50);
    auto closed = events("shop.jsonl", "skin_shop");
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[1]["open"], false);
    EXPECT_TRUE(events("shop.jsonl", "game_started").empty()) << "no tap in the shop starts the level";

    ProgramRun next = RunProgram(data + " --scene 4 --frames 30 --trace " + dir.File("next.jsonl"));
    ASSERT_EQ(next.status, 0) << next.output;
    bool worn = false;
    for (const nlohmann::json& e : events("next.jsonl", "skin_set"))
        worn = worn || (e["player"] == true && e["skin"] == "skin_cowboy_hat");
    EXPECT_TRUE(worn) << "the next level's player puts the hat on";
}

}  // namespace
