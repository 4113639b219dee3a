#pragma once
// Pictures of the running game: the world as its main camera sees it (and the UI, if given)
// drawn off-screen at any size and written as a PNG (8-bit RGBA). The program's
// `--screenshot FILE --at-frame N` passes the window's drawable size.

#include <string>

#include "platform/ui/ui_draw_list.h"

class Camera;
class SceneRenderer;
class World;

/// Renders `world` through `camera` (null: its main camera) at `width` x `height` pixels and
/// writes the PNG; false with a message.
bool SaveScreenshot(SceneRenderer& renderer, World& world, int width, int height, const std::string& path,
                    std::string& error, const UiDrawList* ui = nullptr, Camera* camera = nullptr);
