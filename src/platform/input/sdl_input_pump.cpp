/*
 * Translates SDL mouse, touch and keyboard events into queued game input, which Poll later hands
 * to the input state. Handle is the entry point for each event, and PumpAll feeds it from SDL's
 * own queue. Mouse and touch share one pointer: whichever presses first owns it until it lifts,
 * and the other is ignored meanwhile. SetWindowSize supplies the sizes that both position
 * conversions use, so it must be called when the window changes. ReleaseAll ends whatever press or
 * keys are still recorded as held.
 */
#include "platform/input/sdl_input_pump.h"

#include <SDL.h>

// Letters and digits are cast straight through, which relies on KeyCode giving them the same
// values as SDL, their lowercase ASCII codes. Keys with no counterpart become None, which Handle
// drops.
KeyCode KeyFromSdl(int32_t k) {
    if (k >= 'a' && k <= 'z') return static_cast<KeyCode>(k);
    if (k >= '0' && k <= '9') return static_cast<KeyCode>(k);
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            break;
    }
    // SDL numbers F1 to F12 consecutively and KeyCode must do the same: F3 is 2 past SDLK_F1, so
    // it maps to KeyCode::F1 + 2.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    return KeyCode::None;
}

// Sizes of zero or less are refused and the previous ones kept, since FromPoints divides by the
// point size.
void SdlInputPump::SetWindowSize(int pointsW, int pointsH, int pixelsW, int pixelsH) {
    if (pointsW <= 0 || pointsH <= 0 || pixelsW <= 0 || pixelsH <= 0) return;
    pointsW_ = pointsW;
    pointsH_ = pointsH;
    pixelsW_ = pixelsW;
    pixelsH_ = pixelsH;
    queue_.Push(InputEvent::Screen(pixelsW, pixelsH));
}

// Scales points to pixels, then flips y because SDL measures down from the top. With a 540x960
// window and a 1080x1920 drawable, point (100, 200) becomes (200, 1520).
Vec2 SdlInputPump::FromPoints(float x, float y) const {
    float sx = static_cast<float>(pixelsW_) / static_cast<float>(pointsW_);
    float sy = static_cast<float>(pixelsH_) / static_cast<float>(pointsH_);
    return {x * sx, static_cast<float>(pixelsH_) - y * sy};
}

// SDL gives finger positions as fractions of the window, so no point size is involved: (0.25,
// 0.25) on 1080x1920 becomes (270, 1440).
Vec2 SdlInputPump::FromNormalised(float x, float y) const {
    return {x * static_cast<float>(pixelsW_), (1.0f - y) * static_cast<float>(pixelsH_)};
}

bool SdlInputPump::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // Touches arrive twice: as finger events and as mouse events SDL synthesises.
            uint32_t which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
            if (which == SDL_TOUCH_MOUSEID) return true;
            if (finger_ >= 0) return true;  // a finger owns the pointer
            if (e.type == SDL_MOUSEMOTION) {
                last_ = FromPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                queue_.Push(InputEvent::Move(last_));
                return true;
            }
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            last_ = FromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouseDown_ = true;
                queue_.Push(InputEvent::Down(last_));
            } else if (mouseDown_) {
                // An Up is queued only for a press that was queued, so a release arriving after
                // ReleaseAll, or for a press ignored while a finger was down, adds nothing.
                mouseDown_ = false;
                queue_.Push(InputEvent::Up(last_));
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            Vec2 p = FromNormalised(f.x, f.y);
            if (e.type == SDL_FINGERDOWN) {
                // Only the first finger down is the pointer; others are ignored until it lifts.
                if (finger_ >= 0 || mouseDown_) return true;
                finger_ = f.fingerId;
                last_ = p;
                queue_.Push(InputEvent::Down(p));
            } else if (f.fingerId == finger_) {
                last_ = p;
                if (e.type == SDL_FINGERMOTION) {
                    queue_.Push(InputEvent::Move(p));
                } else {
                    finger_ = -1;
                    queue_.Push(InputEvent::Up(p));
                }
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat would otherwise queue a new press again and again while a key is held.
            if (e.key.repeat) return true;
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            if (k == KeyCode::None) return true;
            bool down = e.type == SDL_KEYDOWN;
            heldKeys_[static_cast<int>(k)] = down;
            queue_.Push(down ? InputEvent::KeyPress(k) : InputEvent::KeyRelease(k));
            return true;
        }
        default:
            return false;
    }
}

// The Up goes out at the last known position, as there is no event to take one from. Clearing the
// owner first means later motion or lifting of the same finger no longer matches.
void SdlInputPump::ReleaseAll() {
    if (finger_ >= 0 || mouseDown_) queue_.Push(InputEvent::Up(last_));
    finger_ = -1;
    mouseDown_ = false;
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (heldKeys_[i]) {
            heldKeys_[i] = false;
            queue_.Push(InputEvent::KeyRelease(static_cast<KeyCode>(i)));
        }
}

// Handle's result is discarded, so events that are not input are lost here; a loop that needs them
// must poll SDL itself and call Handle.
void SdlInputPump::PumpAll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}
