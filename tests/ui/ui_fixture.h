/*
 * Drives the UI by hand, with pointer state and time passed in one frame at a time. A test makes a
 * canvas, hangs elements on it, and then either steps frames or builds the draw list directly
 * without stepping. The pointer is set anew for each frame, so nothing stays pressed by itself.
 */
#pragma once
// A world with the UI system, one canvas and helpers to add elements and tap the screen.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

class UiFixture : public ::testing::Test {
protected:
    // The system is declared first so that it outlives the world.
    UiSystem ui;
    World world;
    Canvas* canvas = nullptr;

    UiFixture() {
        RegisterUiComponents();
        world.AddSystem(&ui);
    }

    // The screen size is set before Apply, which can then work out the scale from it.
    Canvas* MakeCanvas(Vec2 screen = {1080, 1920}, float match = 0) {
        ui.SetScreenSize(screen);
        SceneObject* o = world.CreateObject("Canvas");
        canvas = o->AddComponent<Canvas>();
        canvas->matchWidthOrHeight = match;
        canvas->Apply();
        return canvas;
    }

    // A null parent means the fixture's canvas, so MakeCanvas has to come first in that case. The
    // position is set last, after the anchors and pivot it is measured from.
    RectTransform* Element(SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size, Vec2 pos,
                           std::string name = "Element") {
        SceneObject* o = world.CreateObject(std::move(name), parent ? parent : &canvas->object());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    RectTransform* Centered(SceneObject* parent, Vec2 size, Vec2 pos, std::string name = "Element") {
        return Element(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos, std::move(name));
    }

    UiImage* ImageOn(RectTransform* rt, Rgba color = Rgba::White()) {
        auto* img = rt->object().AddComponent<UiImage>();
        img->color = color;
        return img;
    }

    void Frame(UiPointer p = {}) {
        ui.SetPointer(p);
        world.Frame(1.0f / 60.0f);
    }
    void Press(Vec2 at) { Frame({true, true, false, at}); }
    void Release(Vec2 at) { Frame({false, false, true, at}); }
    // Press and release take separate frames, so a tap advances the world by two steps of 1/60
    // second.
    void Tap(Vec2 at) {
        Press(at);
        Release(at);
    }

    /// Builds the draw list now.
    const UiDrawList& Draw() {
        ui.BuildDrawList(list_);
        return list_;
    }

    UiDrawList list_;
};

inline void ExpectNear(Vec2 a, Vec2 b, float eps = 0.01f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
