/*
 * Turns the length of each frame into a whole frame rate and collects the rates in a buffer, one
 * slot per Update. When the last slot is filled, ShowWindow reduces the buffer to three figures
 * and colours them, and filling restarts at slot 0, so windows never overlap. Start must come
 * before Update, because it gives the buffer its size. Sampling does not depend on whether the
 * display is shown.
 */
#include "ui/fps_counter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "ui/developer_overlay.h"

namespace {
const Rgba kGood{0, 1, 0, 1};
const Rgba kBad{1, 0, 0, 1};
const Rgba kFair{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr double kRounding = 1e-3;  // frames per second lost to float frame times

// Empty when the value, its parent or the parent's label is missing; ShowWindow then colours the
// value alone.
Ref<Text> CaptionOf(const Ref<Text>& value) {
    if (!value) return {};
    SceneObject* parent = value->object().parentObject();
    return parent ? Ref<Text>(parent->GetComponent<Text>()) : Ref<Text>();
}
}  // namespace

void FPSCounter::Start() {
    // At least one slot, so the write in Update and the division in ShowWindow hold even for a
    // range of 0. A later change of frameRange has no effect until Start runs again.
    buffer.assign(static_cast<size_t>(std::max(frameRange, 1)), 0);
    bufferIndex = 0;
    averageLabelText = CaptionOf(averageText);
    maximumLabelText = CaptionOf(maximumText);
    minimumLabelText = CaptionOf(minimumText);
    const DeveloperOverlay* overlay = world().Get<DeveloperOverlay>();
    if (display) display->SetActive(overlay && overlay->frameRate);
}

void FPSCounter::ToggleDisplay() {
    if (!display) return;
    display->SetActive(!display->activeSelf());
    world().TraceEvent("fps_counter", {{"shown", display->activeSelf()}});
}

void FPSCounter::Update() {
    if (Input::GetKeyDown(toggleKey)) ToggleDisplay();
    // Unscaled, so slowed or stopped game time does not distort the rate. The cap of 1e9 below
    // keeps the conversion within an int.
    const double dt = Time::unscaledDeltaTime();
    // The whole part of the rate; a frame of exactly 1/60 s, stored as a float a hair longer,
    // still counts as 60. A frame of no time counts as 0.
    const int fps = dt > 0 ? static_cast<int>(std::min(1.0 / dt + kRounding, 1e9)) : 0;
    buffer[static_cast<size_t>(bufferIndex)] = fps;
    if (++bufferIndex >= static_cast<int>(buffer.size())) {
        ShowWindow();
        bufferIndex = 0;
    }
}

Rgba FPSCounter::ColorOf(int fps) const {
    // Both limits are strict: with 60 and 40, a rate of 61 is green, 60 and 40 are yellow, and 39
    // is red.
    if (fps > goodAbove) return kGood;
    if (fps < badBelow) return kBad;
    return kFair;
}

void FPSCounter::ShowWindow() {
    // Summed in 64 bits, as a long window of high rates could overflow an int. The average is cut
    // to a whole number: 60, 60 and 59 give 59.
    const long long sum = std::accumulate(buffer.begin(), buffer.end(), 0LL);
    averageFPS = static_cast<int>(sum / static_cast<long long>(buffer.size()));
    maximumFPS = *std::max_element(buffer.begin(), buffer.end());
    minimumFPS = *std::min_element(buffer.begin(), buffer.end());
    auto show = [this](const Ref<Text>& value, const Ref<Text>& caption, int fps) {
        const Rgba c = ColorOf(fps);
        if (caption) caption->color = c;
        if (value) {
            value->color = c;
            value->SetText(std::to_string(fps));
        }
    };
    show(averageText, averageLabelText, averageFPS);
    show(maximumText, maximumLabelText, maximumFPS);
    show(minimumText, minimumLabelText, minimumFPS);
}

bool FPSCounter::Validate(std::string& error) const {
    // Equal limits are allowed and leave just that one value yellow. If red started higher, some
    // rates would match both tests and ColorOf would show them green.
    if (badBelow <= goodAbove) return true;
    error = "badBelow, goodAbove: red must start below where green starts";
    return false;
}

void FPSCounter::Describe(TypeBuilder<FPSCounter>& type) {
    type.Doc(
            "The frame-rate display: average, maximum and minimum of each window of frames, coloured by thresholds; "
            "hidden until its key or --fps")
        .Field("frameRange", &FPSCounter::frameRange, "Frames per measuring window", Range{1, 100000})
        .Field("averageText", &FPSCounter::averageText, "Label of the average; its parent's label is its caption",
               kRequired)
        .Field("maximumText", &FPSCounter::maximumText, "Label of the maximum", kRequired)
        .Field("minimumText", &FPSCounter::minimumText, "Label of the minimum", kRequired)
        .Field("goodAbove", &FPSCounter::goodAbove, "Values above it show green", Range{0, 100000})
        .Field("badBelow", &FPSCounter::badBelow, "Values below it show red", Range{0, 100000})
        .Field("display", &FPSCounter::display, "The panel the key shows and hides", kRequired)
        .Field("toggleKey", &FPSCounter::toggleKey, "The key that shows or hides the display")
        .Method("ToggleDisplay", &FPSCounter::ToggleDisplay, "Shows or hides the display");
}
