#pragma once
// The frame-rate display for development: it samples the frame rate every frame and, once per
// window of `frameRange` frames, shows the window's average, maximum and minimum, each coloured
// green above `goodAbove`, red below `badBelow` and yellow between (the caption beside each
// value takes its colour). Hidden until its key is pressed or the program runs with --fps.

#include <vector>

#include "anim/base/rgba.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/input/key_code.h"

class Text;

class FPSCounter final : public Component {
public:
    /// Frames per measuring window.
    int frameRange = 60;
    /// Value labels (designer-set); each one's caption is the label on its parent object.
    Ref<Text> averageText, maximumText, minimumText;
    /// Values above it are green.
    int goodAbove = 60;
    /// Values below it are red.
    int badBelow = 40;
    /// The panel that shows the values; hidden until `toggleKey` or --fps shows it.
    Ref<SceneObject> display;
    /// Shows or hides the display.
    KeyCode toggleKey = KeyCode::F3;

    // ---- state -------------------------------------------------------------------------------
    /// Frame rates of the current window.
    std::vector<int> buffer;
    /// Next slot of `buffer`.
    int bufferIndex = 0;
    /// Results of the last window.
    int averageFPS = 0, maximumFPS = 0, minimumFPS = 0;
    /// The caption labels, found on the first frame.
    Ref<Text> averageLabelText, maximumLabelText, minimumLabelText;

    void Start() override;
    void Update() override;

    /// The colour a value is shown in.
    Rgba ColorOf(int fps) const;
    /// Shows or hides the display.
    void ToggleDisplay();

    bool Validate(std::string& error) const override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<FPSCounter>& type);

private:
    void ShowWindow();
};
