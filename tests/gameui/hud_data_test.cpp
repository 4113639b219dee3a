// The HUD as data: the HUD template with its floating text, "TAP" and arrow templates builds
// cleanly, wires every reference the manager needs, fits the screen at the reference and
// other portrait sizes, and its spawned texts play and remove themselves.

#include <gtest/gtest.h>

#include "control/control_components.h"
#include "control/custom_cam.h"
#include "flow/flow_components.h"
#include "flow/game_manager.h"
#include "hud_fixture.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/tree_loader.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/ui/button.h"
#include "platform/vcam/vcam_components.h"
#include "platform/vcam/virtual_camera.h"

class HudDataTest : public HudFixture {
protected:
    UIManager* hud = nullptr;

    void Load(Vec2 screen = {1080, 1920}) {
        ui.SetScreenSize(screen);
        std::string error;
        auto t = assets.LoadTemplate("templates/hud", error);
        ASSERT_TRUE(t) << error;
        std::vector<std::string> errors;
        SceneObject* root = InstantiateInto(world, *t, nullptr, nullptr, &errors);
        ASSERT_TRUE(root) << (errors.empty() ? "" : errors[0]);
        hud = root->GetComponent<UIManager>();
        ASSERT_TRUE(hud);
        world.Frame(kDt);
    }

    /// Screen rectangle of an element (min, max), pixels.
    static std::pair<Vec2, Vec2> ScreenRect(SceneObject& o) {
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
    ASSERT_TRUE(hud->fadeMask);
    EXPECT_EQ(hud->fadeMask->color.a, 0);
    EXPECT_FALSE(hud->fadeMask->raycastTarget);  // the mask must not swallow taps
    ASSERT_TRUE(hud->gameOverUI && hud->escapeUI && hud->escapeMeter);
    EXPECT_FALSE(hud->gameOverUI->activeSelf());
    EXPECT_FALSE(hud->escapeUI->activeSelf());
    const bool fills = hud->escapeMeter->imageType == UiImage::Type::Filled ||
                       (hud->escapeMeter->imageType == UiImage::Type::Sliced && hud->escapeMeter->fillSliced);
    EXPECT_TRUE(fills) << "the escape meter shows its progress by its fill";
    ASSERT_GE(hud->progressBars.size(), 3u);
    for (auto& bar : hud->progressBars) {
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->imageType, UiImage::Type::Filled);
        EXPECT_EQ(bar->fillAmount, 0);
    }
    EXPECT_EQ(hud->completionRatios.size(), hud->progressBars.size());
    EXPECT_TRUE(hud->nextLevelCircle && hud->currentLevelNumber && hud->nextLevelNumber);
    EXPECT_NE(hud->completionColor, Rgba::White());
    EXPECT_TRUE(hud->tuto->GetComponentInChildren<Text>(true));
    // The start and restart controls exist for the main scene to bind.
    EXPECT_TRUE(hud->globalUI->transform.Find("StartButton")->object().GetComponent<Button>());
    EXPECT_TRUE(hud->gameOverUI->transform.Find("RestartButton")->object().GetComponent<Button>());
}

TEST_F(HudDataTest, TheLayoutStaysOnScreenAtPortraitSizes) {
    for (Vec2 screen : {Vec2{1080, 1920}, Vec2{720, 1600}, Vec2{1440, 2560}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        if (hud) {
            world.DestroyImmediate(&hud->object());
            hud = nullptr;
        }
        Load(screen);
        auto [maskMin, maskMax] = ScreenRect(hud->fadeMask->object());
        EXPECT_NEAR(maskMin.x, 0, 0.5f);
        EXPECT_NEAR(maskMin.y, 0, 0.5f);
        EXPECT_NEAR(maskMax.x, screen.x, 0.5f);
        EXPECT_NEAR(maskMax.y, screen.y, 0.5f);
        std::vector<SceneObject*> shown = {&hud->nextLevelCircle->object(), &hud->currentLevelNumber->object(),
                                           hud->coinIcon.get(), &hud->console->object(), hud->tuto.get()};
        for (auto& bar : hud->progressBars) shown.push_back(&bar->object());
        for (SceneObject* o : shown) {
            SCOPED_TRACE(o->name());
            auto [lo, hi] = ScreenRect(*o);
            EXPECT_GE(lo.x, 0);
            EXPECT_GE(lo.y, 0);
            EXPECT_LE(hi.x, screen.x);
            EXPECT_LE(hi.y, screen.y);
        }
        // The level bar sits in the top fifth, with the bars left to right between the circles.
        auto [circleLo, circleHi] = ScreenRect(hud->nextLevelCircle->object());
        EXPECT_GT(circleLo.y, 0.8f * screen.y);
        float left = ScreenRect(hud->currentLevelNumber->object()).second.x;
        for (auto& bar : hud->progressBars) {
            auto [lo, hi] = ScreenRect(bar->object());
            EXPECT_GE(lo.x, left - 0.5f);
            left = hi.x;
        }
        EXPECT_LE(left, circleLo.x + 0.5f);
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
    for (SceneObject* c : hud->globalUI->children())
        if (c != text.get() && c->GetComponent<MagicText>()) tap = c;
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->GetComponent<MagicText>()->text()->text(), "TAP");
    hud->ToggleEscapeUI(false);

    SceneObject* arrow = hud->SpawnArrow();
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->activeSelf());  // boards show their arrows when needed
    // The graphic points along local +x: its head lies right of its shaft.
    EXPECT_GT(arrow->transform.Find("Head")->localPosition().x, arrow->transform.Find("Shaft")->localPosition().x);

    // Both floating texts remove themselves when their drift ends, within a few seconds.
    Step(3);
    EXPECT_FALSE(text);
    EXPECT_FALSE(tap);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(HudDataTest, TheMainSceneBindsTheStartControlThroughAnOverride) {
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
    world.BeginBatch();
    loader.BuildSceneObjects(objects, "<test main scene>", roots);
    ASSERT_TRUE(loader.ok()) << loader.errors().front();
    world.CommitBatch();
    world.Frame(kDt);
    ASSERT_TRUE(GameManager::Instance && UIManager::Instance);
    Transform* start = UIManager::Instance->globalUI->transform.Find("StartButton");
    ASSERT_TRUE(start);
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
        world.AbortBatch();
        ASSERT_EQ(loader.errors().size(), 1u);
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
    UIManager* hud = UIManager::Instance.get();
    ASSERT_TRUE(hud && hud->tuto);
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
    world.Frame(kDt);

    CustomCam* rig = CustomCam::Instance.get();
    ASSERT_TRUE(rig && rig->vCam && rig->camera);
    EXPECT_EQ(rig->noiseStage.get(), rig->vCam.get());
    EXPECT_EQ(Camera::FindMain(world), rig->camera.get());
    // The player is in view, ahead of the camera and centred across.
    Vec3 seen = rig->camera->WorldToViewportPoint(roots[0]->transform.position());
    EXPECT_GT(seen.z, 0);
    EXPECT_NEAR(seen.x, 0.5f, 0.01f);
    EXPECT_NEAR(seen.y, 0.5f, 0.01f);
}
