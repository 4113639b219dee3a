/*
 * Chooses the camera to draw with and converts points between world, viewport and screen space.
 * Screen conversions go through viewport space, and the size comes from pixelWidth and
 * pixelHeight, so a target size set by SetTargetSize changes the aspect and each later projection
 * until it is reset. The point and ray conversions use the field of view directly instead of
 * inverting the matrices, so their formulas must stay in step with projectionMatrix.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "anim/base/mathf.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/core/type_registry.h"

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    return w ? FindMain(*w) : nullptr;
}

// A tagged camera wins wherever it stands in the list; otherwise the first enabled one in FindAll
// order is taken, and depth plays no part.
Camera* Camera::FindMain(const World& world) {
    std::vector<Camera*> all;
    world.FindAll(all);
    Camera* first = nullptr;
    for (Camera* c : all) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// At least one pixel, so that aspect never divides by zero while the screen has no size.
int Camera::pixelWidth() const { return targetW_ > 0 ? targetW_ : std::max(Screen::width(), 1); }
int Camera::pixelHeight() const { return targetH_ > 0 ? targetH_ : std::max(Screen::height(), 1); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const {
    // Scale does not belong in a view: a scaled camera rig must not squash the picture.
    return Mat4::View(transform().position(), transform().rotation());
}

Mat4 Camera::projectionMatrix() const { return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane); }

// With a 90 degree field of view (t = 1) and aspect 2, the view point (2, 1, 2) gives x = 2 / 4
// and y = 1 / 2, so viewport (0.75, 0.75, 2). Behind the camera the negative z mirrors x and y, so
// callers must check the sign of z.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 v = worldToCameraMatrix().TransformPoint(world);
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // A point exactly in the camera's plane has no projection; keep it finite.
    float z = std::fabs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
    float x = v.x / (z * t * aspect());
    float y = v.y / (z * t);
    return {0.5f + 0.5f * x, 0.5f + 0.5f * y, v.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

// Undoes WorldToViewportPoint: (0.75, 0.75, 2) in the example there leads back to the local point
// (2, 1, 2). Depth is measured along forward, not along the ray, so z = 0 gives the camera's own
// position for any x and y.
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    Vec3 local{(v.x * 2 - 1) * t * aspect() * v.z, (v.y * 2 - 1) * t * v.z, v.z};
    return transform().position() + transform().rotation() * local;
}

Ray Camera::ViewportPointToRay(Vec3 v) const {
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    Vec3 local{(v.x * 2 - 1) * t * aspect(), (v.y * 2 - 1) * t, 1};
    // The dot product below is the cosine between ray and forward: at 60 degrees off axis a near
    // plane at 0.3 puts the origin 0.6 along the ray.
    Vec3 dir = (transform().rotation() * local).Normalized();
    // The ray starts on the near plane, where the camera can first see.
    return {transform().position() + dir * (nearClipPlane / Vec3::Dot(dir, transform().forward())), dir};
}

Ray Camera::ScreenPointToRay(Vec3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

// Equal planes are refused too, because the projection divides by far minus near.
bool Camera::Validate(std::string& error) const {
    if (nearClipPlane < farClipPlane) return true;
    error = "nearClipPlane, farClipPlane: the near plane must lie before the far plane";
    return false;
}

void Camera::Describe(TypeBuilder<Camera>& type) {
    type.Doc("A perspective camera looking along its object's forward (+z)")
        .Field("fieldOfView", &Camera::fieldOfView, "Vertical field of view", Unit::kDegrees, Range{1, 179})
        .Field("nearClipPlane", &Camera::nearClipPlane, "Nearest distance drawn", Unit::kMetres, Range{0.001, 100000})
        .Field("farClipPlane", &Camera::farClipPlane, "Farthest distance drawn", Unit::kMetres, Range{0.001, 1000000})
        .Field("backgroundColor", &Camera::backgroundColor, "Colour the picture is cleared to")
        .Field("clearFlags", &Camera::clearFlags, "What is cleared before drawing")
        .Field("cullingMask", &Camera::cullingMask, "Layers drawn, a bit per layer (-1: all)")
        .Field("depth", &Camera::depth, "Cameras with a lower depth draw first");
}
