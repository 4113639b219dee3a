#include "ui/game_ui_components.h"

#include "platform/core/type_registry.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui/game_start_button.h"
#include "ui/magic_text.h"
#include "ui/ui_manager.h"

void RegisterGameUiComponents() {
    ComponentRegistry& r = ComponentRegistry::Get();
    if (r.Find("UIManager")) return;

    r.Register<GameStartButton>("GameStartButton").Field("button", &GameStartButton::button);

    r.Register<UIManager>("UIManager")
        .Field("magicTextToSpawn", &UIManager::magicTextToSpawn)
        .Field("tapTextToSpawn", &UIManager::tapTextToSpawn)
        .Field("arrowToSpawn", &UIManager::arrowToSpawn)
        .Field("globalUI", &UIManager::globalUI)
        .Field("console", &UIManager::console)
        .Field("gameOverUI", &UIManager::gameOverUI)
        .Field("fadeMask", &UIManager::fadeMask)
        .Field("tuto", &UIManager::tuto)
        .Field("arrowsUI", &UIManager::arrowsUI)
        .Field("progressBars", &UIManager::progressBars)
        .Field("nextLevelCircle", &UIManager::nextLevelCircle)
        .Field("currentLevelNumber", &UIManager::currentLevelNumber)
        .Field("nextLevelNumber", &UIManager::nextLevelNumber)
        .Field("completionColor", &UIManager::completionColor)
        .Field("escapeUI", &UIManager::escapeUI)
        .Field("escapeMeter", &UIManager::escapeMeter)
        .Field("coinParticleToSpawn", &UIManager::coinParticleToSpawn)
        .Field("coinIcon", &UIManager::coinIcon)
        .Method("SetNewLevelUI", &UIManager::SetNewLevelUI)
        .Method("SetGameOverUI", &UIManager::SetGameOverUI)
        .Method("FadeIn", &UIManager::FadeIn)
        .Method("UpdateLevelText", &UIManager::UpdateLevelText)
        .Method("ChangeNextLevelCircleColor", &UIManager::ChangeNextLevelCircleColor)
        .Method("ActivateUI", &UIManager::ActivateUI)
        .Method("ClearTutorial", &UIManager::ClearTutorial)
        .Method("ClearArrows", &UIManager::ClearArrows);

    r.Register<MagicText>("MagicText")
        .Field("animateOnAwake", &MagicText::animateOnAwake)
        .Field("xMovement", &MagicText::xMovement)
        .Field("yMovement", &MagicText::yMovement)
        .Field("moveCurve", &MagicText::moveCurve)
        .Field("changeColor", &MagicText::changeColor)
        .Field("targetColor", &MagicText::targetColor)
        .Field("colorCurve", &MagicText::colorCurve)
        .Field("changeScale", &MagicText::changeScale)
        .Field("scaleTarget", &MagicText::scaleTarget)
        .Field("scaleCurve", &MagicText::scaleCurve)
        .Field("fadeImage", &MagicText::fadeImage)
        .Field("image", &MagicText::image)
        .Method("Animate", &MagicText::Animate);
}
