// The screens as a player sees them on a 1080 x 1920 phone over a pale sky: the revive offer's
// gold ring round an outlined number and its green button, the game-over title outlined in
// dark, the level complete offer with its amount and coin. Drawn off screen with the GL
// renderer (skipped on machines without a GL context); the pictures are kept when a check fails.

#include <gtest/gtest.h>

#include "hud_fixture.h"
#include "platform/assets/instantiate.h"
#include "platform/core/image.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/render/scene_renderer.h"
#include "props/props_components.h"
#include "render_fixture.h"
#include "support/test_dir.h"
#include "ui/get_saved_ui.h"
#include "ui/level_complete_ui.h"

namespace {

constexpr int kW = 1080, kH = 1920;
const Rgba kSky{0.78f, 0.9f, 1.0f, 1};

bool White(Rgba c) { return c.r > 0.93f && c.g > 0.93f && c.b > 0.93f; }
bool Ink(Rgba c) { return c.r + c.g + c.b < 0.75f; }
bool Gold(Rgba c) { return c.r > 0.85f && c.g > 0.6f && c.g < 0.92f && c.b < 0.35f; }
bool Green(Rgba c) { return c.g > 0.6f && c.r < 0.45f && c.b < 0.5f; }

}  // namespace

class ScreensPicture : public HudFixture {
protected:
    UIManager* hud = nullptr;
    std::unique_ptr<SceneRenderer> renderer;
    TestDir files;

    void SetUp() override {
        std::string why;
        if (!SharedGlWindow(&why)) GTEST_SKIP() << "no GL context (" << why << ")";
        RegisterRenderComponents();
        RegisterPropsComponents();
        renderer = std::make_unique<SceneRenderer>();
        std::string error;
        ASSERT_TRUE(renderer->Init(error)) << error;
        SceneObject* sky = world.CreateObject("Camera");
        sky->SetTag("MainCamera");
        sky->AddComponent<Camera>()->backgroundColor = kSky;
        ui.SetScreenSize({kW, kH});
        auto t = assets.LoadTemplate("templates/hud", error);
        ASSERT_TRUE(t) << error;
        SceneObject* root = InstantiateInto(world, *t, nullptr, nullptr, nullptr);
        ASSERT_TRUE(root);
        hud = root->GetComponent<UIManager>();
        ads.SetRewardedAvailable(true);
        world.Frame(kDt);
        // The menu is the screen under every other one; play has begun.
        hud->globalUI->transform.Find("StartButton")->object().SetActive(false);
        hud->ClearTutorial();
    }
    void TearDown() override { renderer.reset(); }

    std::shared_ptr<Image> Draw(const std::string& name) {
        world.Frame(kDt);
        UiDrawList list;
        ui.BuildDrawList(list);
        std::string error;
        std::shared_ptr<Image> img = renderer->RenderToImage(world, world.FindFirst<Camera>(), kW, kH, &list, error);
        EXPECT_TRUE(img) << error;
        if (img) img->SavePng(files.File(name + ".png"));
        return img;
    }
    /// Share of the pixels of an element's screen rect (optionally shrunk by `inset` on each
    /// side) for which `match` holds.
    template <class F>
    float Share(const Image& img, const std::string& path, F match, float inset = 0) {
        Transform* t = hud->transform().Find(path);
        EXPECT_TRUE(t) << path;
        if (!t) return 0;
        Vec2 c[4];
        t->object().GetComponent<RectTransform>()->GetWorldCorners(c);
        int n = 0, hit = 0;
        for (int y = static_cast<int>(c[0].y + inset); y < static_cast<int>(c[2].y - inset); ++y)
            for (int x = static_cast<int>(c[0].x + inset); x < static_cast<int>(c[2].x - inset); ++x) {
                if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
                ++n;
                hit += match(img.GetPixel(x, img.height() - 1 - y));
            }
        return n ? static_cast<float>(hit) / static_cast<float>(n) : 0;
    }
};

TEST_F(ScreensPicture, TheReviveOfferShowsItsRingNumberAndButton) {
    hud->getSavedUI->SetUI();
    Step(1.5f);  // the ring has shrunk to 70 %, the number reads 4
    std::shared_ptr<Image> img = Draw("revive_offer");
    ASSERT_TRUE(img);
    EXPECT_GT(Share(*img, "ReviveUI/RevivePanel/Ring/Fill", Gold), 0.08f) << "the gold countdown ring";
    EXPECT_GT(Share(*img, "ReviveUI/RevivePanel/Ring/Count", White, 120), 0.05f) << "the white number";
    EXPECT_GT(Share(*img, "ReviveUI/RevivePanel/Ring/Count", Ink, 120), 0.03f) << "with its dark outline";
    EXPECT_GT(Share(*img, "ReviveUI/RevivePanel/ReviveButton", Green), 0.5f);
    EXPECT_GT(Share(*img, "ReviveUI/RevivePanel/Title", White), 0.05f);
}

TEST_F(ScreensPicture, TheGameOverTitleReadsOverThePaleSky) {
    hud->SetGameOverUI();
    Step(0.4f);
    std::shared_ptr<Image> img = Draw("game_over");
    ASSERT_TRUE(img);
    EXPECT_GT(Share(*img, "GameOverUI/GameOverTitle", White), 0.08f);
    EXPECT_GT(Share(*img, "GameOverUI/GameOverTitle", Ink), 0.4f) << "the title sits on its dark panel";
    EXPECT_GT(Share(*img, "GameOverUI/RestartButton/Label", White), 0.05f);
}

TEST_F(ScreensPicture, TheLevelCompleteScreenShowsTheOfferWithItsCoin) {
    auto* screen = hud->object().GetComponentInChildren<LevelCompleteUI>(true);
    ASSERT_TRUE(screen);
    screen->SetLevelCompletedUI();
    screen->additionText->SetText("+36<sprite=0>");
    Step(0.5f);
    std::shared_ptr<Image> img = Draw("level_complete");
    ASSERT_TRUE(img);
    const std::string offer = "LevelCompleteUI/LevelCompletePanel/MultiplyButton";
    EXPECT_GT(Share(*img, offer, Green), 0.3f);
    EXPECT_GT(Share(*img, offer + "/AdditionText", White), 0.02f) << "the amount";
    EXPECT_GT(Share(*img, offer + "/AdditionText", Gold), 0.02f) << "and its coin";
    EXPECT_GT(Share(*img, "LevelCompleteUI/LevelCompletePanel/Title", White), 0.05f);
    EXPECT_GT(Share(*img, "LevelCompleteUI/LevelCompletePanel/Star1", Gold), 0.2f);
}
