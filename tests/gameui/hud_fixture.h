#pragma once
// A world with the UI and tween systems, the run's services, a HUD built in code the way the
// HUD template lays it out, and helpers to step game time and to make small templates.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "anim/anim_components.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/template.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/services/instant_ad_service.h"
#include "platform/store/settings_store.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/vcam/vcam_system.h"
#include "ui/game_ui_components.h"
#include "ui/magic_text.h"
#include "ui/ui_manager.h"

class HudFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    // Systems are declared before the world so that they outlive it.
    UiSystem ui;
    Tweens tweens;
    VcamSystem vcams;
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    AssetDatabase assets{GAME_ASSETS_DIR};
    World world;
    std::vector<std::string> warnings;

    HudFixture() {
        RegisterUiComponents();
        RegisterAnimComponents();
        RegisterGameUiComponents();
        world.AddSystem(&ui);
        world.AddSystem(&tweens);
        world.AddSystem(&vcams);
        world.AddSystem(store.get());
        world.AddSystem(&ads);
        world.AddSystem(&assets);  // the HUD's screens load their records (the bonus offer's)
        Log::SetEcho(false);
        Log::SetSink([this](Log::Level level, std::string_view m) {
            if (level == Log::Level::Warning) warnings.emplace_back(m);
        });
    }
    ~HudFixture() override {
        Log::SetSink(nullptr);
        Log::SetEcho(true);
    }

    /// Runs frames of kDt until `seconds` more of game time have passed.
    void Step(float seconds) {
        const double until = world.time().time + seconds - 1e-4;
        while (world.time().time < until) world.Frame(kDt);
    }
    double Now() const { return world.time().time; }

    /// A template made from JSON on the spot, as a designer would write the file.
    std::shared_ptr<const Template> MakeTemplate(const std::string& name, nlohmann::json root) {
        auto json = std::make_shared<nlohmann::json>(nlohmann::json{{"root", std::move(root)}});
        return std::make_shared<Template>(assets, name, "<test " + name + ">", json);
    }
    TemplateRef TemplateOf(const std::string& name, nlohmann::json root) {
        return TemplateRef{name, MakeTemplate(name, std::move(root))};
    }

    /// A floating text template: a label and a MagicText with a linear drift of `life` seconds.
    nlohmann::json FloatingTextJson(float life, float yMovement = 0.1f) {
        return {{"name", "FloatingText"},
                {"components",
                 {{{"type", "RectTransform"}, {"sizeDelta", {600, 120}}},
                  {{"type", "Text"}, {"text", ""}, {"color", {1, 1, 1, 1}}},
                  {{"type", "MagicText"}, {"yMovement", yMovement}, {"moveCurve", {{"linear", {0, 0, life, 1}}}}}}}};
    }

    SceneObject* Child(SceneObject* parent, const std::string& name, Vec2 size = {100, 100}) {
        SceneObject* o = world.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        return o;
    }
    UiImage* ImageObject(SceneObject* parent, const std::string& name, Rgba color) {
        UiImage* img = Child(parent, name)->AddComponent<UiImage>();
        img->color = color;
        return img;
    }
    Text* TextObject(SceneObject* parent, const std::string& name) { return Child(parent, name)->AddComponent<Text>(); }

    /// The HUD: canvas root with the manager, the mask, the panels, bars, texts and containers.
    UIManager* BuildHud() {
        SceneObject* root = world.CreateObject("HUD");
        root->AddComponent<Canvas>();
        UIManager* hud = root->AddComponent<UIManager>();
        SceneObject* global = Child(root, "GlobalUI");
        hud->globalUI = global;
        hud->console = TextObject(global, "Console");
        hud->tuto = Child(global, "Tutorial");
        TextObject(&*hud->tuto, "TutorialText");
        hud->arrowsUI = Child(global, "Arrows");
        hud->escapeUI = Child(global, "EscapeUI");
        hud->escapeMeter = ImageObject(&*hud->escapeUI, "EscapeMeter", Rgba::Green());
        hud->escapeMeter->imageType = UiImage::Type::Filled;
        hud->escapeMeter->fillAmount = 0;
        hud->escapeUI->SetActive(false);
        for (int i = 0; i < 3; ++i) {
            UiImage* bar = ImageObject(global, "Bar" + std::to_string(i), Rgba::White());
            bar->imageType = UiImage::Type::Filled;
            bar->fillAmount = 0;
            hud->progressBars.push_back(bar);
        }
        hud->nextLevelCircle = ImageObject(global, "NextLevelCircle", Rgba::White());
        hud->currentLevelNumber = TextObject(global, "CurrentLevelNumber");
        hud->nextLevelNumber = TextObject(global, "NextLevelNumber");
        hud->coinIcon = Child(global, "CoinIcon");
        hud->fadeMask = ImageObject(root, "FadeMask", Rgba(0, 0, 0, 0));
        hud->gameOverUI = Child(root, "GameOverUI");
        hud->gameOverUI->SetActive(false);
        hud->completionColor = Rgba(1, 0.5f, 0, 1);
        hud->magicTextToSpawn = TemplateOf("templates/test_text", FloatingTextJson(1.0f));
        hud->tapTextToSpawn = TemplateOf("templates/test_tap", FloatingTextJson(10.0f, 0.0f));
        hud->arrowToSpawn = TemplateOf(
            "templates/test_arrow",
            {{"name", "Arrow"}, {"active", false}, {"position", {5, 7, 0}}, {"components", {{{"type", "UiImage"}}}}});
        return hud;
    }

    /// Spawned objects under `parent` that carry a MagicText.
    int FloatingTexts(SceneObject* parent) const {
        int n = 0;
        for (SceneObject* c : parent->children())
            if (!c->destroyPending() && c->GetComponent<MagicText>()) ++n;
        return n;
    }
};
