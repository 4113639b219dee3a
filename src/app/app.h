#pragma once
// The program: reads the command line, sets up the run's services and the world with its
// systems, loads the starting scene and runs frames, in a window or headless.

#include <optional>

#include "app/options.h"

class Autoplay;
class GameRun;
class PointerReplayer;
class SceneRenderer;
class Window;

class App {
public:
    explicit App(Options options) : options_(std::move(options)) {}
    /// Runs to the end and returns the process exit status.
    int Run();

private:
    // The phases of Run, in order.
    /// --help, --version, --list-types, --check-assets and --skin-pictures: the exit status;
    /// none for a game run.
    std::optional<int> RunWithoutGame();
    int CheckAssetsAndExit();
    /// Plays the skin showcase off screen and writes its pictures (skin_pictures.cpp).
    int TakeSkinPictures();
    /// Drives the started run to its end (FrameDriver), with its screenshot; the exit status.
    int PlayFrames(GameRun& run, Window* window, SceneRenderer& renderer, const PointerReplayer& replayer,
                   Autoplay* bot);
    bool TakeScreenshot(GameRun& run, const Window* window, SceneRenderer& renderer);

    Options options_;
};

/// Registers every component and record type of the program (idempotent).
void RegisterAllTypes();
