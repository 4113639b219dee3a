/*
 * Keeps the state of one frame and converts it to and from its recorded form. Events change the
 * state step by step, while a recorded frame overwrites it whole. Held flags last across frames
 * and the pressed and released flags mark changes within one, so NewFrame has to run before a
 * frame's events are applied. Snapshot and ToJson lead from state to JSON; FromJson and the frame
 * overload of Apply lead back.
 */
#include "platform/input/input_state.h"

void InputState::NewFrame() {
    pointerDown_ = pointerUp_ = false;
    down_.fill(false);
    up_.fill(false);
}

// Flags add up until NewFrame: a PointerDown and a PointerUp in the same frame leave pointerDown_
// and pointerUp_ both true with pointerHeld_ false, so a quick tap is still seen.
void InputState::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::PointerDown:
            // A second press without a release in between (a lost event) is not a new press.
            if (!pointerHeld_) pointerDown_ = true;
            pointerHeld_ = true;
            pointer_ = e.position;
            break;
        case T::PointerMove:
            pointer_ = e.position;
            break;
        case T::PointerUp:
            // A release without a press before it moves the pointer but reports no release.
            if (pointerHeld_) pointerUp_ = true;
            pointerHeld_ = false;
            pointer_ = e.position;
            break;
        case T::KeyDown:
            // This test has to come before held_ is set, or no press would ever register. A
            // repeated KeyDown for a held key adds no new press.
            if (!KeyHeld(e.key)) Set(down_, e.key, true);
            Set(held_, e.key, true);
            break;
        case T::KeyUp:
            if (KeyHeld(e.key)) Set(up_, e.key, true);
            Set(held_, e.key, false);
            break;
        case T::ScreenSize:
            // A size with a zero or negative side is dropped and the last one kept; SetScreenSize
            // itself does not check.
            if (e.width > 0 && e.height > 0) SetScreenSize(e.width, e.height);
            break;
    }
}

void InputState::Apply(const InputFrame& f) {
    pointerHeld_ = f.pointerHeld;
    pointerDown_ = f.pointerDown;
    pointerUp_ = f.pointerUp;
    pointer_ = f.pointer;
    width_ = f.width;
    height_ = f.height;
    // The lists name only the keys that are on, so the tables are cleared first; otherwise keys of
    // the previous frame would linger.
    held_.fill(false);
    down_.fill(false);
    up_.fill(false);
    for (KeyCode k : f.keysHeld) Set(held_, k, true);
    for (KeyCode k : f.keysDown) Set(down_, k, true);
    for (KeyCode k : f.keysUp) Set(up_, k, true);
}

InputFrame InputState::Snapshot() const {
    InputFrame f;
    f.pointerHeld = pointerHeld_;
    f.pointerDown = pointerDown_;
    f.pointerUp = pointerUp_;
    f.pointer = pointer_;
    f.width = width_;
    f.height = height_;
    // Starts at 1 because 0 is KeyCode::None, which Set never stores.
    for (int i = 1; i < kKeyCodeCount; ++i) {
        auto k = static_cast<KeyCode>(i);
        if (held_[static_cast<size_t>(i)]) f.keysHeld.push_back(k);
        if (down_[static_cast<size_t>(i)]) f.keysDown.push_back(k);
        if (up_[static_cast<size_t>(i)]) f.keysUp.push_back(k);
    }
    return f;
}

nlohmann::json InputFrame::ToJson() const {
    auto keys = [](const std::vector<KeyCode>& ks) {
        nlohmann::json a = nlohmann::json::array();
        for (KeyCode k : ks) a.push_back(static_cast<int>(k));
        return a;
    };
    nlohmann::json j = {{"held", pointerHeld},
                        {"down", pointerDown},
                        {"up", pointerUp},
                        {"pos", {pointer.x, pointer.y}},
                        {"screen", {width, height}}};
    // Keys are rare; frames without any stay short.
    if (!keysHeld.empty()) j["keys"] = keys(keysHeld);
    if (!keysDown.empty()) j["keysDown"] = keys(keysDown);
    if (!keysUp.empty()) j["keysUp"] = keys(keysUp);
    return j;
}

// Absent fields keep the InputFrame defaults, so a frame without "screen" reads as 1080 x 1920.
// Parsing fills a local frame, and `out` is assigned only once everything has passed.
bool InputFrame::FromJson(const nlohmann::json& j, InputFrame& out) {
    if (!j.is_object()) return false;
    InputFrame f;
    auto readBool = [&](const char* name, bool& v) {
        if (!j.contains(name)) return true;
        if (!j[name].is_boolean()) return false;
        v = j[name].get<bool>();
        return true;
    };
    auto readKeys = [&](const char* name, std::vector<KeyCode>& v) {
        if (!j.contains(name)) return true;
        if (!j[name].is_array()) return false;
        for (auto& k : j[name]) {
            if (!k.is_number_integer()) return false;
            int i = k.get<int>();
            if (i <= 0 || i >= kKeyCodeCount) return false;
            v.push_back(static_cast<KeyCode>(i));
        }
        return true;
    };
    if (!readBool("held", f.pointerHeld) || !readBool("down", f.pointerDown) || !readBool("up", f.pointerUp))
        return false;
    if (j.contains("pos")) {
        auto& p = j["pos"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return false;
        f.pointer = {p[0].get<float>(), p[1].get<float>()};
    }
    if (j.contains("screen")) {
        auto& s = j["screen"];
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer()) return false;
        f.width = s[0].get<int>();
        f.height = s[1].get<int>();
        if (f.width <= 0 || f.height <= 0) return false;
    }
    if (!readKeys("keys", f.keysHeld) || !readKeys("keysDown", f.keysDown) || !readKeys("keysUp", f.keysUp))
        return false;
    out = std::move(f);
    return true;
}
