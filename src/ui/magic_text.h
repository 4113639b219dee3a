#pragma once
// A HUD text that animates once and removes itself: it drifts by a fraction of the screen size
// along `moveCurve` while, optionally, its colour and scale change and a companion image fades
// out. Its lifetime is the time of the move curve's last key. The HUD's floating text and
// "TAP" templates carry it; placed in a scene with `animateOnAwake` it plays on its first frame.
// Before it plays, a text too wide for the screen at the largest scale it grows to is made to
// fit round its centre: slightly smaller on one line, or wrapped at spaces.

#include "anim/base/curve.h"
#include "anim/base/rgba.h"
#include "anim/base/routine.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class Text;
class UiImage;

class MagicText final : public Component {
public:
    /// Animate on the first frame without being asked.
    bool animateOnAwake = false;
    /// Horizontal drift as a fraction of the screen width.
    float xMovement = 0;
    /// Vertical drift as a fraction of the screen height.
    float yMovement = 0;
    /// Progress (0..1) of the drift over time (s); its last key's time is the lifetime. Required.
    Curve moveCurve;
    /// Animate the text colour.
    bool changeColor = false;
    /// Final text colour.
    Rgba targetColor = Rgba::White();
    /// Progress of the colour change over time (s), also used for the image fade.
    Curve colorCurve;
    /// Animate the scale.
    bool changeScale = false;
    /// Final uniform scale.
    float scaleTarget = 1;
    /// Progress of the scale change over time (s).
    Curve scaleCurve;
    /// Fade out `image`.
    bool fadeImage = false;
    /// Companion image to fade.
    Ref<UiImage> image;

    void Start() override;

    /// The text label on this object (looked up on first use and kept).
    Text* text();
    /// Starts the animation routine on this component; the object is destroyed when the drift ends.
    void Animate();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<MagicText>& type);

private:
    Routine AnimateRoutine();
    void FitToScreen();
    /// The largest factor the scale animation multiplies the current scale by.
    float LargestGrowth() const;
    Ref<Text> text_;
};
