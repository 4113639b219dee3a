/*
 * Paints small pictures from signed distance functions and keeps the finished sprites for sharing.
 * Shapes use a unit square with y growing downward, and a negative distance means inside, so one
 * description serves any pixel size. Each Fill goes over the earlier ones, which makes the order
 * of calls part of the picture. Find looks in the stored list first and calls Paint on a miss.
 */
#include "platform/render/sprite_library.h"

#include <algorithm>
#include <cmath>

#include "anim/base/mathf.h"
#include "platform/core/sdf_canvas.h"

namespace {
using Sdf::Arc;
using Sdf::Circle;
using Sdf::Segment;
using Canvas = SdfCanvas;

const Rgba kInk{0.22f, 0.13f, 0.08f, 1};

// The ink disc is 0.04 wider than the skin disc, and that rim is the outline. It covers the middle
// of the canvas, so call it before drawing any features.
void Face(Canvas& cv, Rgba skin) {
    cv.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.46f); }, kInk);
    cv.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.42f); }, skin);
    // A soft highlight at the top left gives the face some volume.
    cv.Fill([](Vec2 p) { return Circle(p, {0.38f, 0.3f}, 0.12f); }, Rgba{1, 1, 1, 0.35f}, 0.12f);
}
void DotEyes(Canvas& cv, float y) {
    cv.Fill([y](Vec2 p) { return Circle(p, {0.36f, y}, 0.055f); }, kInk);
    cv.Fill([y](Vec2 p) { return Circle(p, {0.64f, y}, 0.055f); }, kInk);
}
}  // namespace

SpriteLibrary& SpriteLibrary::Get() {
    static SpriteLibrary lib;
    return lib;
}

// Find and Paint don't read this list: a new sprite needs both a branch in Paint and an entry
// here.
const std::vector<std::string>& SpriteLibrary::Names() {
    static const std::vector<std::string> names = {"square",    "circle",       "dust",         "sparkle",    "ring",
                                                   "emoji_sad", "emoji_defeat", "emoji_attack", "emoji_happy"};
    return names;
}

std::shared_ptr<Image> SpriteLibrary::Paint(std::string_view name, int size) {
    Canvas cv(size);
    const float pi = Mathf::PI;
    if (name == "square") {
        // A constant negative distance puts the whole canvas inside the shape.
        cv.Fill([](Vec2) { return -1.0f; }, Rgba::White());
    } else if (name == "circle") {
        cv.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.47f); }, Rgba::White());
    } else if (name == "dust") {
        // Six faint discs with radii from 0.45 down to 0.10 overlap: the centre gets all six
        // layers and the rim just one, so the puff thins outward.
        for (int i = 0; i < 6; ++i) {
            float r = 0.45f - 0.07f * static_cast<float>(i);
            cv.Fill([r](Vec2 p) { return Circle(p, {0.5f, 0.5f}, r); }, Rgba{1, 1, 1, 0.22f}, 0.06f);
        }
    } else if (name == "sparkle") {
        cv.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.16f); }, Rgba{1, 1, 1, 0.5f}, 0.14f);
        // The edge lies where the two roots add up to sqrt(0.46): tips reach 0.46 from the centre
        // along an axis, but on a diagonal the edge is at 0.115 in x and y. The value is not a
        // true distance.
        auto star = [](Vec2 p) {
            Vec2 d{std::fabs(p.x - 0.5f), std::fabs(p.y - 0.5f)};
            // A four-pointed star: thin near the tips, full at the centre.
            return std::sqrt(d.x) + std::sqrt(d.y) - std::sqrt(0.46f);
        };
        cv.Fill(star, Rgba::White());
    } else if (name == "ring") {
        // Taking the absolute value turns a circle into a band, here from 0.39 to 0.47 from the
        // centre.
        cv.Fill([](Vec2 p) { return std::fabs((p - Vec2{0.5f, 0.5f}).Length() - 0.43f) - 0.04f; }, Rgba::White());
        cv.Fill(
            [](Vec2 p) {
                return std::fabs((p - Vec2{0.5f, 0.5f}).Length() - 0.43f) - 0.02f;
            },
            Rgba::White(), 0.05f);
    } else if (name == "emoji_happy") {
        Face(cv, {1, 0.82f, 0.2f, 1});
        // With y downward, angles from -pi to 0 trace the upper half, giving arched, smiling eyes.
        cv.Fill([=](Vec2 p) { return Arc(p, {0.36f, 0.43f}, 0.07f, -pi, 0, 0.03f); }, kInk);
        cv.Fill([=](Vec2 p) { return Arc(p, {0.64f, 0.43f}, 0.07f, -pi, 0, 0.03f); }, kInk);
        // max intersects two shapes: the part of the disc below y = 0.56 is the open mouth.
        cv.Fill([=](Vec2 p) { return std::max(Circle(p, {0.5f, 0.56f}, 0.22f), 0.56f - p.y); }, kInk);
        // The same cut at 0.7 leaves a sliver of tongue down to 0.74, inside the mouth.
        cv.Fill(
            [=](Vec2 p) {
                return std::max(Circle(p, {0.5f, 0.62f}, 0.12f), 0.7f - p.y);
            },
            Rgba{0.95f, 0.4f, 0.4f, 1});
    } else if (name == "emoji_sad") {
        Face(cv, {1, 0.82f, 0.2f, 1});
        DotEyes(cv, 0.44f);
        // The arc peaks at y = 0.65 and its ends drop to about 0.72, so the mouth turns down.
        cv.Fill([=](Vec2 p) { return Arc(p, {0.5f, 0.82f}, 0.17f, -pi * 0.8f, -pi * 0.2f, 0.03f); }, kInk);
        // min joins the drop and its thin trail into one tear below the left eye.
        cv.Fill(
            [](Vec2 p) {
                return std::min(Circle(p, {0.34f, 0.6f}, 0.045f), Segment(p, {0.34f, 0.52f}, {0.34f, 0.58f}, 0.01f));
            },
            Rgba{0.3f, 0.6f, 1, 1});
    } else if (name == "emoji_defeat") {
        Face(cv, {0.75f, 0.85f, 0.45f, 1});
        for (float cx : {0.36f, 0.64f}) {
            cv.Fill([cx](Vec2 p) { return Segment(p, {cx - 0.06f, 0.38f}, {cx + 0.06f, 0.5f}, 0.025f); }, kInk);
            cv.Fill([cx](Vec2 p) { return Segment(p, {cx - 0.06f, 0.5f}, {cx + 0.06f, 0.38f}, 0.025f); }, kInk);
        }
        cv.Fill([](Vec2 p) { return std::fabs(Circle(p, {0.5f, 0.7f}, 0.07f)) - 0.025f; }, kInk);
    } else if (name == "emoji_attack") {
        Face(cv, {1, 0.45f, 0.25f, 1});
        cv.Fill([](Vec2 p) { return Segment(p, {0.26f, 0.33f}, {0.44f, 0.41f}, 0.03f); }, kInk);
        cv.Fill([](Vec2 p) { return Segment(p, {0.74f, 0.33f}, {0.56f, 0.41f}, 0.03f); }, kInk);
        DotEyes(cv, 0.48f);
        // Ink, then a smaller white bar, then a thin ink line make clenched teeth; another order
        // would hide the inner parts.
        cv.Fill([](Vec2 p) { return Segment(p, {0.36f, 0.68f}, {0.64f, 0.68f}, 0.06f); }, kInk);
        cv.Fill([](Vec2 p) { return Segment(p, {0.37f, 0.68f}, {0.63f, 0.68f}, 0.035f); }, Rgba::White());
        cv.Fill([](Vec2 p) { return Segment(p, {0.36f, 0.68f}, {0.64f, 0.68f}, 0.006f); }, kInk);
    } else {
        return nullptr;
    }
    return cv.ToImage();
}

std::shared_ptr<Sprite> SpriteLibrary::Find(std::string_view name) {
    for (auto& s : sprites_)
        if (s->name == name) return s;
    // Faces carry finer detail and get 128 pixels. An unknown name stores nothing, so asking again
    // goes back through Paint.
    auto img = Paint(name, name.substr(0, 5) == "emoji" ? 128 : 64);
    if (!img) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = std::string(name);
    s->image = img;
    s->size = {static_cast<float>(img->width()), static_cast<float>(img->height())};
    sprites_.push_back(s);
    return s;
}
