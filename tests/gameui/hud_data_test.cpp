// The HUD as data: the HUD template with its floating text, "TAP" and arrow templates builds
// cleanly, wires every reference the manager needs, fits the screen at the reference, other
// portrait sizes and in a landscape window, and its spawned texts play and remove themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "control/control_components.h"
#include "control/custom_cam.h"
#include "flow/flow_components.h"
#include "flow/game_manager.h"
#include "hud_fixture.h"
#include "platform/core/event_list.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/tree_loader.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/ui/button.h"
#include "platform/vcam/vcam_components.h"
#include "platform/vcam/virtual_camera.h"
#include "props/coin_particle.h"
#include "props/props_components.h"
#include "ui/coins_ui.h"
#include "ui/fps_counter.h"
#include "ui/get_saved_ui.h"
#include "ui/level_bonus_ui.h"
#include "ui/level_complete_ui.h"
#include "ui/progress_meter.h"
#include "ui/pulse.h"

// Instantiates the HUD and bonus offer templates from the asset files and checks the result as the
// game would use it: references, button bindings, layout and spawned objects. Load sets the screen
// size, builds both roots and runs one frame, after which hud and offer point at the new
// components. The last three tests skip Load and build small scenes from JSON through TreeLoader
// inside a world batch, because there the scene's overrides and references are what is tested.
// Layout is judged in screen pixels, with y growing upwards.
class HudDataTest : public HudFixture {
protected:
    // Plain pointers, null until Load sets them. They do not follow destruction, so a test that
    // destroys the HUD must load again before it uses them.
    UIManager* hud = nullptr;
    LevelBonusUI* offer = nullptr;

    // Returns void because the ASSERT macros leave the function they stand in with a plain return.
    // The screen size is set before the templates are built, so the first frame already lays them
    // out for that size.
    void Load(Vec2 screen = {1080, 1920}) {
        RegisterPropsComponents();  // the flying coin's template
        ui.SetScreenSize(screen);
        std::string error;
        auto t = assets.LoadTemplate("templates/hud", error);
        ASSERT_TRUE(t) << error;
        std::vector<std::string> errors;
        SceneObject* root = InstantiateInto(world, *t, nullptr, nullptr, &errors);
        ASSERT_TRUE(root) << (errors.empty() ? "" : errors[0]);
        hud = root->GetComponent<UIManager>();
        ASSERT_TRUE(hud);
        // The bonus offer is a screen of its own, on a canvas over the shop's.
        auto o = assets.LoadTemplate("templates/level_bonus_ui", error);
        ASSERT_TRUE(o) << error;
        SceneObject* offerRoot = InstantiateInto(world, *o, nullptr, nullptr, &errors);
        ASSERT_TRUE(offerRoot) << (errors.empty() ? "" : errors[0]);
        offer = offerRoot->GetComponent<LevelBonusUI>();
        ASSERT_TRUE(offer);
        // Runs the components' first-frame work. Some state exists only after it, such as the
        // vibration button, which hides itself on creation and is shown again on this frame.
        world.Frame(kDt);
    }

    /// Screen rectangle of an element (min, max), pixels.
    static std::pair<Vec2, Vec2> ScreenRect(SceneObject& o) {
        // Corners 0 and 2 are diagonal opposites. Taking them as minimum and maximum holds for
        // elements that are neither rotated nor mirrored.
        Vec2 c[4];
        o.GetComponent<RectTransform>()->GetWorldCorners(c);
        return {c[0], c[2]};
    }
};

TEST_F(HudDataTest, TheHudTemplateWiresEverythingTheManagerDrives) {
    Load();
    EXPECT_EQ(UIManager::Instance.get(), hud);
    EXPECT_TRUE(hud->magicTextToSpawn && hud->tapTextToSpawn && hud->arrowToSpawn);
    EXPECT_TRUE(hud->globalUI && hud->console && hud->tuto && hud->arrowsUI && hud->coinIcon);
    // An ASSERT rather than an EXPECT, since the next lines go through the pointer and a missing
    // mask would crash the run instead of failing the test.
    ASSERT_TRUE(hud->fadeMask);
    EXPECT_EQ(hud->fadeMask->color.a, 0);
    EXPECT_FALSE(hud->fadeMask->raycastTarget);  // the mask must not swallow taps
    ASSERT_TRUE(hud->gameOverUI && hud->escapeUI && hud->escapeMeter);
    EXPECT_FALSE(hud->gameOverUI->activeSelf());
    EXPECT_FALSE(hud->escapeUI->activeSelf());
    // Two image setups can show a partial fill: the Filled type, or a Sliced image with fillSliced
    // switched on. A Sliced image without that flag would stay whole at every value.
    const bool fills = hud->escapeMeter->imageType == UiImage::Type::Filled ||
                       (hud->escapeMeter->imageType == UiImage::Type::Sliced && hud->escapeMeter->fillSliced);
    EXPECT_TRUE(fills) << "the escape meter shows its progress by its fill";
    ASSERT_GE(hud->progressBars.size(), 3u);
    for (auto& bar : hud->progressBars) {
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->imageType, UiImage::Type::Filled);
        EXPECT_EQ(bar->fillAmount, 0);
    }
    // The two lists go together, one ratio for each bar, so a bar added to the template needs its
    // ratio as well.
    EXPECT_EQ(hud->completionRatios.size(), hud->progressBars.size());
    EXPECT_TRUE(hud->nextLevelCircle && hud->currentLevelNumber && hud->nextLevelNumber);
    EXPECT_NE(hud->completionColor, Rgba::White());
    // The true argument extends the search to inactive objects, so the text is found whether or
    // not the tutorial is showing.
    EXPECT_TRUE(hud->tuto->GetComponentInChildren<Text>(true));
    // The start and restart controls exist for the main scene to bind.
    EXPECT_TRUE(hud->globalUI->transform.Find("StartButton")->object().GetComponent<Button>());
    EXPECT_TRUE(hud->gameOverUI->transform.Find("RestartButton")->object().GetComponent<Button>());
}

TEST_F(HudDataTest, TheScreensAreWiredToTheirPanelsAndControls) {
    Load();
    // The menu: the start control with its pulsing call, the settings and vibration buttons.
    SceneObject& start = hud->globalUI->transform.Find("StartButton")->object();
    EXPECT_TRUE(start.transform.Find("TapToPlay")->object().GetComponent<Pulse>());
    // Each row gives a button's path from the HUD root, then the type name of the component and
    // the method its tap must reach.
    const struct {
        const char* path;
        const char* component;
        const char* method;
    } controls[] = {
        {"GlobalUI/StartButton/SettingsButton", "SettingsButton", "OnTap"},
        {"GlobalUI/StartButton/VibrationButton", "VibrationsUI", "OnTap"},
        {"ReviveUI/RevivePanel/ReviveButton", "GetSavedUI", "SeeRewardedAd"},
        {"LevelCompleteUI/LevelCompletePanel/MultiplyButton", "LevelCompleteUI", "WatchAdToMultiply"},
        {"LevelCompleteUI/LevelCompletePanel/NextButton", "LevelCompleteUI", "Next"},
        {"LevelCompleteUI/RewardPanel/CloseButton", "LevelCompleteUI", "CloseReward"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.path);
        Transform* t = hud->transform().Find(c.path);
        ASSERT_TRUE(t);
        Button* button = t->object().GetComponent<Button>();
        ASSERT_TRUE(button);
        // Exactly one call is required because only call 0 is resolved below; a second binding
        // would otherwise go unnoticed.
        ASSERT_EQ(button->onClick.calls.size(), 1u);
        Component* target = nullptr;
        // Resolve returns the method and hands back the component through target. Both are
        // checked, since a binding can name an object or a method that is not there.
        const MethodInfo* m = EventList::Resolve(button->onClick.calls[0], target);
        ASSERT_TRUE(m && target);
        EXPECT_EQ(target->type()->name, c.component);
        EXPECT_EQ(m->name, c.method);
    }
    // The vibration toggle hides itself when created; the menu shows it on its first frame.
    EXPECT_TRUE(start.transform.Find("VibrationButton")->object().activeSelf());
    EXPECT_EQ(start.transform.Find("VibrationButton/Label")->object().GetComponent<Text>()->text(), "ON");

    // The revive offer reached by the death zones, and its ring.
    ASSERT_TRUE(hud->getSavedUI);
    EXPECT_FALSE(hud->getSavedUI->panel->activeSelf());
    EXPECT_EQ(hud->getSavedUI->counterImage->fillMethod, UiImage::FillMethod::Radial360);
    // The level complete screen, the progress meter, the counter, the frame-rate display.
    auto* screen = hud->object().GetComponentInChildren<LevelCompleteUI>(true);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->panel->activeSelf());
    EXPECT_FALSE(screen->rewardPanel->activeSelf());
    auto* meter = hud->object().GetComponentInChildren<Tamber::ProgressMeter>(true);
    ASSERT_TRUE(meter);
    EXPECT_EQ(meter->progressMeters.size(), 4u);
    EXPECT_TRUE(meter->nextLevelCircle && meter->currentLevelNumber && meter->nextLevelNumber);
    auto* counter = hud->object().GetComponentInChildren<CoinsUI>(true);
    ASSERT_TRUE(counter && counter->coinsText);
    EXPECT_EQ(counter->coinsText->text(), "0");
    auto* fps = hud->object().GetComponentInChildren<FPSCounter>(true);
    ASSERT_TRUE(fps && fps->display);
    EXPECT_FALSE(fps->display->activeSelf());
    // The coin icon is the coin picture, and the flying coin the same picture that pays.
    ASSERT_TRUE(hud->coinIcon->GetComponent<UiImage>()->sprite);
    EXPECT_EQ(hud->coinIcon->GetComponent<UiImage>()->sprite->name, "coin");
    ::Ref<SceneObject> flying = hud->SpawnCoinParticle({0, 0, 0});
    EXPECT_FALSE(flying) << "no camera in this world: nothing to project through";
    ASSERT_TRUE(hud->coinParticleToSpawn);
    // With no camera the HUD's own spawn gives an empty reference, so the template is instantiated
    // directly under the same parent to look at its parts.
    SceneObject* particle = Instantiate(hud->coinParticleToSpawn, hud->globalUI.get());
    ASSERT_TRUE(particle);
    EXPECT_TRUE(particle->GetComponent<CoinParticle>());
    EXPECT_EQ(particle->GetComponent<UiImage>()->sprite->name, "coin");
}

TEST_F(HudDataTest, EveryScreenStaysOnScreenAndItsTextsFitAtPhoneSizesAndInALandscapeWindow) {
    // Set once before the first Load, so that every screen size is judged with the same advert
    // state.
    ads.SetRewardedAvailable(true);
    for (Vec2 screen :
         {Vec2{1080, 1920}, Vec2{720, 1600}, Vec2{1440, 2560}, Vec2{750, 1334}, Vec2{1280, 720}, Vec2{1920, 1080}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        // From the second size on, the previous HUD and offer are removed first, so the new pair
        // is the only one in the world. Clearing hud keeps a failed Load from leaving a pointer to
        // the destroyed one.
        if (hud) {
            world.DestroyImmediate(&hud->object());
            world.DestroyImmediate(&offer->object());
            hud = nullptr;
        }
        Load(screen);
        auto [maskMin, maskMax] = ScreenRect(hud->fadeMask->object());
        // The mask must cover the whole screen at each size; half a pixel is allowed for rounding
        // in the canvas scaling.
        EXPECT_NEAR(maskMin.x, 0, 0.5f);
        EXPECT_NEAR(maskMin.y, 0, 0.5f);
        EXPECT_NEAR(maskMax.x, screen.x, 0.5f);
        EXPECT_NEAR(maskMax.y, screen.y, 0.5f);
        // The progress meter sits in the top fifth, its meters left to right between the circles.
        auto* meter = hud->object().GetComponentInChildren<Tamber::ProgressMeter>(true);
        auto [circleLo, circleHi] = ScreenRect(meter->nextLevelCircle->object());
        // The circle's lower edge is tested, so the whole circle lies in that band: above 1536 on
        // a screen 1920 high, above 576 on one 720 high.
        EXPECT_GT(circleLo.y, 0.8f * screen.y);
        // Holds the right edge of the last element passed. Each meter must begin at or beyond it
        // and then moves it on, so overlap and wrong order both fail.
        float left = ScreenRect(meter->currentLevelNumber->object()).second.x;
        for (int i = 0; i < 2; ++i) {
            auto [lo, hi] = ScreenRect(meter->progressMeters[static_cast<size_t>(i)]->object());
            EXPECT_GE(lo.x, left - 0.5f);
            left = hi.x;
        }
        EXPECT_LE(left, circleLo.x + 0.5f);

        // Each screen in turn (the menu as loaded, then every panel open), every element drawn
        // on the screen and every label's text inside its rect.
        auto* screenUi = hud->object().GetComponentInChildren<LevelCompleteUI>(true);
        auto* fps = hud->object().GetComponentInChildren<FPSCounter>(true);
        LevelBonusUI* bonus = offer;
        // The steps run in this order and build on each other: a panel opened by one step is not
        // closed by the next, apart from the escape panel. Later steps therefore also check the
        // earlier panels again. The first step does nothing and leaves the menu as loaded.
        const std::function<void()> open[] = {
            [] {},
            [&] {
                // The isOpen check matters because an offer that stayed closed would add no
                // elements and the layout checks would pass without testing it.
                bonus->Setup(3);
                EXPECT_TRUE(bonus->isOpen());
            },
            [&] { hud->SetGameOverUI(); },
            [&] { hud->getSavedUI->SetUI(); },
            [&] { screenUi->SetLevelCompletedUI(); },
            [&] { screenUi->rewardPanel->SetActive(true); },
            [&] {
                hud->ToggleEscapeUI(true);
                fps->display->SetActive(true);
            },
        };
        for (size_t s = 0; s < std::size(open); ++s) {
            SCOPED_TRACE(s);
            open[s]();
            // Lets the layout follow the newly opened panel before anything is measured.
            world.Frame(kDt);
            std::vector<Graphic*> drawn;
            hud->object().GetComponentsInChildren<Graphic>(drawn, false);
            // The offer has its own root, so the search from the HUD does not reach it and its
            // graphics are gathered separately. The false argument leaves out inactive objects, so
            // hidden panels are not judged.
            std::vector<Graphic*> offered;
            offer->object().GetComponentsInChildren<Graphic>(offered, false);
            drawn.insert(drawn.end(), offered.begin(), offered.end());
            for (Graphic* g : drawn) {
                if (g->object().transform.IsChildOf(hud->arrowsUI->transform) || g->object().GetComponent<MagicText>())
                    continue;  // arrows and floating texts go where they are sent
                SCOPED_TRACE(ObjectPath(g->object()));
                auto [lo, hi] = ScreenRect(g->object());
                EXPECT_GE(lo.x, -0.5f);
                EXPECT_GE(lo.y, -0.5f);
                EXPECT_LE(hi.x, screen.x + 0.5f);
                EXPECT_LE(hi.y, screen.y + 0.5f);
                // Text is compared with the rect's own size, not with the pixel rectangle above,
                // so both sides are in the same units whatever the canvas scale.
                if (auto* t = dynamic_cast<Text*>(g)) {
                    const Vec2 size = t->rectTransform()->size();
                    EXPECT_LE(t->textSize().x, size.x + 0.5f) << "\"" << t->text() << "\" runs out of its rect";
                    EXPECT_LE(t->textSize().y, size.y + 0.5f) << "\"" << t->text() << "\" runs out of its rect";
                }
            }
            hud->ToggleEscapeUI(false);
        }
    }
}

TEST_F(HudDataTest, FloatingTextsStayCentredWithinTheScreenWidthWhileTheyGrow) {
    struct Case {
        const char* text;
        bool oneLine;  // slightly smaller on one line rather than wrapped
    };
    const Case cases[] = {
        {"GET TO THE END !", true},
        {"ESCAPED !", true},
        {"BRAWL MASTER !", true},
        {"LEVEL CLEAR !", true},
        {"A SUPPORT PHRASE FAR TOO LONG FOR ONE LINE OF A PHONE", false},
        {"UNSTOPPABLEUNBREAKABLEUNBEATABLE", true},  // one word: shrunk, never cut
    };
    for (Vec2 screen : {Vec2{540, 960}, Vec2{1080, 1920}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        if (hud) world.DestroyImmediate(&hud->object());
        Load(screen);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // Where the game shows its messages: the middle of the width, two thirds up.
            ::Ref<SceneObject> o = hud->SpawnMagicText(c.text, {std::floor(screen.x / 2), 0.65f * screen.y, 0});
            ASSERT_TRUE(o);
            Text* label = o->GetComponent<MagicText>()->text();
            // One and a half font sizes separates a single line, which is lower, from wrapped
            // text, which is higher. The comparison works both ways: the long phrase must wrap and
            // the others must not.
            const float lineHeight = label->fontSize * 1.5f;
            EXPECT_EQ(label->textSize().y < lineHeight, c.oneLine);
            // Collects the outermost edges over the text's whole life, starting from values that
            // the first frame is sure to replace.
            float lo = 1e9f, hi = -1e9f;
            // Stops when the text removes itself, so label is only used while its object is alive.
            // The limit of 300 frames ends the loop if removal does not happen, and the check
            // after it then fails.
            for (int f = 0; o && f < 300; ++f) {
                const Vec3 at = o->transform.position();
                const float k = o->transform.lossyScale().x;  // pixels per local unit
                float frameLo = 1e9f, frameHi = -1e9f;
                // Measures the drawn letters rather than the rect. Quads are in local units around
                // the object's position: at x 540 with scale 2, a quad edge at -100 lies at pixel
                // 340.
                for (const Text::Quad& q : label->Layout()) {
                    frameLo = std::min(frameLo, at.x + k * q.min.x);
                    frameHi = std::max(frameHi, at.x + k * q.max.x);
                }
                // The tolerance is 2% of the width, 10.8 pixels at 540 and 21.6 at 1080.
                EXPECT_NEAR((frameLo + frameHi) / 2, screen.x / 2, 0.02f * screen.x) << "centred, frame " << f;
                lo = std::min(lo, frameLo);
                hi = std::max(hi, frameHi);
                // Advancing after the measurement means the frame on which the text appeared is
                // checked too.
                world.Frame(kDt);
            }
            EXPECT_FALSE(o) << "removed when its drift ends";
            EXPECT_GE(lo, 0.0f) << "the text ran off the left edge";
            EXPECT_LE(hi, screen.x) << "the text ran off the right edge";
            // Keeps the edge checks from being met by shrinking the text too far: it must span at
            // least 216 pixels at a width of 540, or 432 at 1080.
            EXPECT_GE(hi - lo, 0.4f * screen.x) << "still a large text";
        }
    }
}

TEST_F(HudDataTest, SpawnedTextsTapsAndArrowsComeFromTheirTemplates) {
    Load();
    ::Ref<SceneObject> text = hud->SpawnMagicText("LEVEL CLEAR !", {540, 1344, 0});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetComponent<MagicText>()->text()->text(), "LEVEL CLEAR !");
    EXPECT_FALSE(text->GetComponent<MagicText>()->animateOnAwake);
    hud->ToggleEscapeUI(true);
    ::Ref<SceneObject> tap;
    // Opening the escape panel spawns its TAP text under globalUI in the same call, so it is found
    // without running a frame. The message spawned earlier is a MagicText there too and has to be
    // excluded.
    for (SceneObject* c : hud->globalUI->children())
        if (c != text.get() && c->GetComponent<MagicText>()) tap = c;
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->GetComponent<MagicText>()->text()->text(), "TAP");
    hud->ToggleEscapeUI(false);
    world.Frame(kDt);
    EXPECT_FALSE(tap) << "the TAP texts go with the escape panel, not to cover what follows it";

    SceneObject* arrow = hud->SpawnArrow();
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->activeSelf());  // boards show their arrows when needed
    // The graphic points along local +x: its head lies right of its shaft.
    EXPECT_GT(arrow->transform.Find("Head")->localPosition().x, arrow->transform.Find("Shaft")->localPosition().x);

    // Both floating texts remove themselves when their drift ends, within a few seconds.
    Step(3);
    EXPECT_FALSE(text);
    EXPECT_FALSE(tap);
    // The message part of an EXPECT is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(HudDataTest, TheMainSceneBindsTheStartControlThroughAnOverride) {
    // The loader finds components by type name, so GameManager has to be registered before the
    // JSON is built.
    RegisterFlowComponents();
    // The main scene's HUD instance, as the main scene writes it: the start control calls
    // GameManager.GameStarted.
    const nlohmann::json objects = nlohmann::json::parse(R"([
      {"name": "Managers", "children": [
        {"name": "GameManager", "components": [{"type": "GameManager", "supportPhrases": ["NICE !"]}]}]},
      {"template": "templates/hud", "overrides": {
        "GlobalUI/StartButton": {"components": {"Button": {
          "onClick": [{"target": {"ref": "Managers/GameManager"}, "method": "GameStarted"}]}}}}}
    ])");
    TreeLoader loader(world, assets);
    std::vector<SceneObject*> roots;
    // The batch holds back the components' waking until the whole tree is built and its references
    // are filled in, so the button can refer to an object under another root.
    world.BeginBatch();
    loader.BuildSceneObjects(objects, "<test main scene>", roots);
    ASSERT_TRUE(loader.ok()) << loader.errors().front();
    world.CommitBatch();
    world.Frame(kDt);
    ASSERT_TRUE(GameManager::Instance && UIManager::Instance);
    Transform* start = UIManager::Instance->globalUI->transform.Find("StartButton");
    ASSERT_TRUE(start);
    // Goes through the button's bound call instead of calling GameStarted directly, so the state
    // change proves that the override reached the instance.
    start->object().GetComponent<Button>()->Click();
    EXPECT_EQ(GameManager::Instance->state, GameManager::State::InGame);
}

TEST_F(HudDataTest, AControlCanBindAnOperationWithItsArgument) {
    RegisterFlowComponents();
    // The start control shows a tutorial message: UIManager.SetTutorial with a constant.
    auto scene = [](const char* argument) {
        return nlohmann::json::parse(std::string(R"([
          {"name": "Managers", "children": [
            {"name": "GameManager", "components": [{"type": "GameManager", "supportPhrases": ["NICE !"]}]}]},
          {"template": "templates/hud", "overrides": {
            "GlobalUI/StartButton": {"components": {"Button": {
              "onClick": [{"target": {"ref": "HUD"}, "method": "SetTutorial", "argument": )") +
                                     argument + R"(}]}}}}}])");
    };
    {
        TreeLoader loader(world, assets);
        std::vector<SceneObject*> roots;
        world.BeginBatch();
        loader.BuildSceneObjects(scene("3"), "<test main scene>", roots);
        // Drops the refused scene, and does so before the assertions so that a failing one cannot
        // return with the batch still open.
        world.AbortBatch();
        ASSERT_EQ(loader.errors().size(), 1u);
        // The path counts from zero: objects[1] is the HUD instance, the second entry, and
        // onClick[0] its only call. The message names the expected type and the value found.
        EXPECT_EQ(loader.errors()[0],
                  "<test main scene>: $.objects[1].overrides[\"GlobalUI/StartButton\"].components.Button.onClick[0]"
                  ".argument: UIManager.SetTutorial takes string, not 3");
    }
    TreeLoader loader(world, assets);
    std::vector<SceneObject*> roots;
    world.BeginBatch();
    loader.BuildSceneObjects(scene("\"Drag to walk\""), "<test main scene>", roots);
    ASSERT_TRUE(loader.ok()) << loader.errors().front();
    world.CommitBatch();
    world.Frame(kDt);
    // A local that hides the fixture's member of the same name, which stays null here because Load
    // is not called.
    UIManager* hud = UIManager::Instance.get();
    ASSERT_TRUE(hud && hud->tuto);
    // Clears the tutorial first, so that finding it active afterwards can only come from the
    // click.
    hud->ClearTutorial();
    hud->globalUI->transform.Find("StartButton")->object().GetComponent<Button>()->Click();
    EXPECT_TRUE(hud->tuto->activeSelf());
    EXPECT_EQ(hud->tuto->GetComponentInChildren<Text>(true)->text(), "Drag to walk");
}

TEST_F(HudDataTest, TheCameraRigIsWiredFromSceneDataAndFollowsItsTarget) {
    RegisterRenderComponents();
    RegisterVcamComponents();
    RegisterControlComponents();
    // The rig as a scene writes it: the rendering camera with the brain and the rig, and the
    // virtual camera it steers.
    const nlohmann::json objects = nlohmann::json::parse(R"([
      {"name": "Player", "position": [3, 0, 8]},
      {"name": "CameraRig", "tag": "MainCamera", "components": [
        {"type": "Camera"}, {"type": "CameraBrain", "blendTime": 0},
        {"type": "CustomCam", "vCam": {"ref": "PlayerVCam"}, "camera": {"ref": "CameraRig"}}]},
      {"name": "PlayerVCam", "components": [
        {"type": "VirtualCamera", "follow": {"ref": "Player"}, "cameraDistance": 14, "pitch": 50}]}
    ])");
    TreeLoader loader(world, assets);
    std::vector<SceneObject*> roots;
    world.BeginBatch();
    loader.BuildSceneObjects(objects, "<test scene>", roots);
    ASSERT_TRUE(loader.ok()) << loader.errors().front();
    world.CommitBatch();
    // One frame is enough to place the camera, since a blendTime of 0 leaves no blend to wait for.
    world.Frame(kDt);

    CustomCam* rig = CustomCam::Instance.get();
    ASSERT_TRUE(rig && rig->vCam && rig->camera);
    // The scene data does not mention noiseStage; the rig takes it from vCam when it wakes, which
    // needs that reference to be filled by then.
    EXPECT_EQ(rig->noiseStage.get(), rig->vCam.get());
    EXPECT_EQ(Camera::FindMain(world), rig->camera.get());
    // The player is in view, ahead of the camera and centred across.
    Vec3 seen = rig->camera->WorldToViewportPoint(roots[0]->transform.position());
    EXPECT_GT(seen.z, 0);
    EXPECT_NEAR(seen.x, 0.5f, 0.01f);
    EXPECT_NEAR(seen.y, 0.5f, 0.01f);
}
