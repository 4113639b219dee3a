#pragma once
// A perspective camera on a scene object: it looks along its object's forward (+z) with x to
// the right of the picture and y up. Projections use the size of the picture it draws: the
// screen, or an off-screen target while one is drawn.
//
// Viewport coordinates run 0..1 from the bottom left of the picture; screen coordinates are
// pixels from the bottom left; z of both is the distance in metres in front of the camera
// (negative behind it).

#include "anim/base/rgba.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/render/mat4.h"

struct Ray {
    Vec3 origin;     ///< metres
    Vec3 direction;  ///< unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    enum class ClearFlags { SolidColor, DepthOnly, Nothing };

    float fieldOfView = 60;      ///< vertical, degrees
    float nearClipPlane = 0.3f;  ///< metres
    float farClipPlane = 1000;   ///< metres
    Rgba backgroundColor{0.19f, 0.3f, 0.47f, 1};
    ClearFlags clearFlags = ClearFlags::SolidColor;
    /// Layers drawn (bit per layer).
    int cullingMask = -1;
    /// Cameras with a lower depth draw first.
    float depth = 0;

    /// The camera of `world` tagged "MainCamera", else its first enabled camera, else null.
    static Camera* main();
    static Camera* FindMain(const World& world);

    /// Size of the picture in pixels: the target being drawn, else the screen.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    /// Sets the picture size for the projections (the renderer does this while drawing into a
    /// target); 0 x 0 goes back to the screen size.
    void SetTargetSize(int w, int h) {
        targetW_ = w;
        targetH_ = h;
    }

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToScreenPoint(Vec3 v) const;
    Vec3 ScreenToViewportPoint(Vec3 s) const;
    /// The world point at viewport (x, y) and distance z in front of the camera.
    Vec3 ViewportToWorldPoint(Vec3 v) const;
    Vec3 ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
    /// The ray from the camera through a screen point (pixels from the bottom left).
    Ray ScreenPointToRay(Vec3 s) const;
    Ray ViewportPointToRay(Vec3 v) const;

    /// Rejects a near plane at or beyond the far plane.
    bool Validate(std::string& error) const override;
    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Camera>& type);

private:
    int targetW_ = 0, targetH_ = 0;
};

template <>
struct EnumNames<Camera::ClearFlags> {
    static constexpr std::pair<Camera::ClearFlags, const char*> kValues[] = {
        {Camera::ClearFlags::SolidColor, "SolidColor"},
        {Camera::ClearFlags::DepthOnly, "DepthOnly"},
        {Camera::ClearFlags::Nothing, "Nothing"}};
};
