#pragma once
// A board-like scene for measuring and looking at the renderer: a floor with walls, ten
// characters of the body plan with hats, crates and coins (170 opaque meshes), 30 blended
// meshes (clouds, glass, fields), a light, fog, and a HUD of 40 images and 10 texts.

#include "platform/core/world.h"

class RenderSettings;
class UiSystem;

struct BoardSceneCounts {
    int opaque = 0, blended = 0, hudImages = 0, hudTexts = 0;
};

/// Fills `world` (with `ui` and `lighting` added to it) and returns what it made.
BoardSceneCounts BuildBoardScene(World& world, UiSystem& ui, RenderSettings& lighting);
