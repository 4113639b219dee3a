/*
 * Creates an SDL window with a GL context and drains SDL's event queue into state flags and the
 * input pump. Open tries several context settings in turn and either leaves both window and
 * context ready or undoes its work and reports why. PollEvents then keeps the quit, pause and size
 * state current, which the frame loop reads to decide whether to run and how large to draw. The
 * pump is told the same sizes, so input and picture agree on the window's dimensions.
 */
#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/core/log.h"

namespace {
// Samples per pixel of the window's picture: smooth edges on walls and boards.
constexpr int kSamples = 4;
}  // namespace

Window::~Window() { Close(); }

bool Window::Open(const Options& o, std::string& error) {
    // A window that is already open is kept as it is; the new options are not applied.
    if (window_) return true;
    // SDL picks its video driver during initialisation, so the hint has to be set before
    // SDL_InitSubSystem.
    if (o.offscreen && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The mouse must not also arrive as a made-up finger, or a click would count twice (the
    // reverse, mouse events made from touches, the pump filters out itself).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // Desktop GL 3.3 core first, then OpenGL ES 3.0 (phones, some embedded drivers), each
    // multisampled (smooth edges) first and plain where the driver has no multisampled window.
    const int profiles[4][4] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, kSamples},
                                {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 0},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, kSamples},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 0}};
    std::string tried;
    // SDL reads these attributes when it creates the window as well as the context, so each
    // attempt needs a new window rather than just another context.
    for (auto& p : profiles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p[1]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p[2]);
        // Attributes persist between attempts, so the plain rows must switch multisampling off
        // explicitly.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, p[3] > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, p[3]);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ =
            SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!window_) {
            tried += std::string(" window: ") + SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) break;
        tried += std::string(" context: ") + SDL_GetError();
        // Dropping the window along with the failed context keeps the rule the code after the loop
        // relies on: a non-null window_ means a context exists too.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!window_) {
        // The driver name must be read before the subsystem shuts down. The text in tried holds
        // the reason for each failed attempt, not just the last.
        error = std::string("no OpenGL 3.3 or ES 3.0 context (video driver ") +
                (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + "):" + tried;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // A driver may refuse the interval; that does not make Open fail, and the frame loop limits
    // its own rate as well.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    glInfo_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Clearing the flags lets a window that was closed by the user be opened again; a leftover
    // quit_ would end the next frame loop at once.
    quit_ = minimised_ = background_ = unfocused_ = fullscreen_ = false;
    UpdateSize();
    return true;
}

// The early return pairs SDL_QuitSubSystem with one successful Open, so repeated calls are
// harmless. Anything that deletes GL objects must do so before this, while the context still
// exists.
void Window::Close() {
    if (!window_) return;
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Window size is in points and drawable size in pixels: on a display scaled by 2, a 540 x 960
// window has 1080 x 1920 pixels. If SDL reports no usable drawable size, the point size stands in
// for it.
void Window::UpdateSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &pixelsW_, &pixelsH_);
    if (pixelsW_ <= 0 || pixelsH_ <= 0) {
        pixelsW_ = w;
        pixelsH_ = h;
    }
    pump_.SetWindowSize(w, h, pixelsW_, pixelsH_);
}

void Window::ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    // Desktop fullscreen keeps the desktop's video mode, and 0 returns to a normal window. The
    // size is read again right away, without waiting for the resize event.
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateSize();
}

// A quit event does not cut the drain short; the remaining events are still handled. Once set,
// quit_ makes every later call return false until the window is opened anew.
bool Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                background_ = true;
                // The matching key or finger release may never arrive while the program is away,
                // so held input is let go now. Minimising and losing focus below do the same.
                pump_.ReleaseAll();
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                background_ = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        quit_ = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimised_ = true;
                        pump_.ReleaseAll();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised_ = false;
                        UpdateSize();
                        break;
                    // Focus has its own flag because the causes of a pause overlap: a window can
                    // be restored before it regains focus, and paused() holds until all of them
                    // are cleared.
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        unfocused_ = true;
                        pump_.ReleaseAll();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        unfocused_ = false;
                        break;
                    // SDL can send both events for one resize. Handling both is harmless, since
                    // UpdateSize reads the current size afresh.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateSize();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are skipped, or holding F11 would flip the mode back and forth. The
                // pump still receives the key.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
                pump_.Handle(e);
                break;
            default:
                pump_.Handle(e);
                break;
        }
    }
    return !quit_;
}

// A null event pointer leaves the arriving event in the queue, so the next PollEvents handles it.
void Window::WaitEvents(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

double Window::Seconds() {
    // Use the difference between two readings, as the frame loop does for its time step.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}
