#pragma once
// The game's window: an SDL window with an OpenGL 3.3 core context (OpenGL ES 3.0 where
// that is what the device has), portrait 540 x 960 by default, resizable and high-DPI aware.
// F11 toggles desktop fullscreen; closing the window asks the program to quit. While it is
// minimised, hidden or in the background the game should be paused and draw nothing
// (paused()); the program's frame driver does that.
//
// With `offscreen` (tests, CI, tools) SDL's offscreen video driver is used unless the
// environment chose another one: a GL context with no display at all.

#include <memory>
#include <string>

#include "platform/input/sdl_input_pump.h"

struct SDL_Window;

class Window {
public:
    struct Options {
        int width = 540, height = 960;  ///< size in points
        std::string title = "boardbrawl";
        bool resizable = true;
        bool hidden = false;     ///< never shown (off-screen work)
        bool offscreen = false;  ///< prefer SDL's offscreen driver (no display needed)
        bool vsync = true;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its GL context current; false with a message.
    bool Open(const Options& options, std::string& error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    /// Handles every waiting event: window events here, input events to the pump. Returns
    /// false once the program should quit.
    bool PollEvents();
    /// Sleeps until an event arrives or `ms` milliseconds pass (while paused).
    void WaitEvents(int ms);
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }
    /// Minimised, hidden, or in the background: the game should not run or draw.
    bool paused() const { return minimised_ || background_ || unfocused_; }

    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    /// Size of the drawable area in pixels (the screen size for the game).
    int drawableWidth() const { return pixelsW_; }
    int drawableHeight() const { return pixelsH_; }
    /// Shows the frame drawn.
    void Swap();
    /// Seconds since SDL started, from its high-resolution counter.
    static double Seconds();

    /// The input this window feeds (hand it to an InputSystem as its source).
    SdlInputPump& input() { return pump_; }
    /// The GL driver's description ("4.5 (Core Profile) Mesa ..., llvmpipe ...").
    const std::string& glDescription() const { return glInfo_; }

private:
    void UpdateSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    SdlInputPump pump_;
    std::string glInfo_;
    int pixelsW_ = 0, pixelsH_ = 0;
    bool quit_ = false, minimised_ = false, background_ = false, unfocused_ = false, fullscreen_ = false;
};
