#pragma once
// Opening what the program draws with.

class SceneRenderer;
class Window;

/// Opens the window (off screen and hidden headless) and the renderer; a `width` x `height`
/// window when given (0: the default size). False, said why on stderr, when nothing can be
/// drawn.
bool OpenDrawing(bool headless, Window& window, SceneRenderer& renderer, int width = 0, int height = 0);
