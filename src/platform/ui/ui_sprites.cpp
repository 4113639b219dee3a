/*
 * Paints the UI's pictures from signed distance functions and hands them out by name as shared
 * sprites. Shapes live in a unit square with y growing downwards and are negative inside: min
 * joins two shapes, max intersects them, and subtracting a constant grows one. Paint picks the
 * shapes for a name and fills them in order, later fills covering earlier ones. Find keeps each
 * painted sprite in one process-wide list, and the field codec goes through it to turn JSON names
 * into sprites.
 */
#include "platform/ui/ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "anim/base/mathf.h"
#include "platform/core/sdf_canvas.h"
#include "platform/ui/sprite_set.h"

namespace {

using Sdf::Circle;
using Sdf::RoundedBox;
using Sdf::Segment;

constexpr int kPictureSize = 128;
// Paint uses this size for the sliced pictures and Find derives the pill's border from it, so the
// two must agree.
constexpr int kSlicedSize = 64;
// Has to cover the corner of "rounded", whose radius is 0.38 * 64, about 24 pixels, or slicing
// would stretch the curve. 28 on both sides leaves 8 pixels in the middle to stretch.
constexpr float kSliceBorder = 28;  // pixels of a 64-pixel sliced picture kept at their size

const Rgba kWhite = Rgba::White();

// Distance to a closed polygon, negative inside (even-odd rule).
float Polygon(Vec2 p, const std::vector<Vec2>& pts) {
    // Larger than distances within the unit square, so the first edge replaces it; an empty list
    // stays far outside.
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the edge that closes the outline is included.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        d = std::min(d, Segment(p, pts[j], pts[i], 0));
        const Vec2 a = pts[i], b = pts[j];
        // Counts the edges crossed by a ray from p towards larger x; an odd count means inside.
        // The first test also guarantees that a.y and b.y differ, so the division never meets
        // zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -d : d;
}

// Alternates the outer and inner radius around c, one vertex every PI / points: five points give
// ten vertices 36 degrees apart. Starting at -PI / 2 puts the first tip at the top, as y grows
// downwards.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int points) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        float a = -Mathf::PI / 2 + static_cast<float>(i) * Mathf::PI / static_cast<float>(points);
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// The teeth are round-ended segments 45 degrees apart that start on the disc's edge. Each reaches
// 0.4 + 0.065 = 0.465 from the centre, which stays within the square's half width of 0.5.
float Gear(Vec2 p) {
    const Vec2 c{0.5f, 0.5f};
    float d = Circle(p, c, 0.3f);
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * Mathf::PI / 4;
        Vec2 dir{std::cos(a), std::sin(a)};
        d = std::min(d, Segment(p, c + dir * 0.3f, c + dir * 0.4f, 0.065f));
    }
    return std::max(d, -Circle(p, c, 0.13f));  // the hole in the middle
}

// The triangle's top edge at y = 0.45 lies above the lowest points of the discs (0.38 + 0.19 =
// 0.57), so the three shapes overlap without a gap.
float Heart(Vec2 p) {
    float lobes = std::min(Circle(p, {0.34f, 0.38f}, 0.19f), Circle(p, {0.66f, 0.38f}, 0.19f));
    return std::min(lobes, Polygon(p, {{0.16f, 0.45f}, {0.84f, 0.45f}, {0.5f, 0.86f}}));
}

float Hand(Vec2 p) {
    // A hand pointing up with its index finger; its tip (the spot it taps) at the top centre.
    float palm = RoundedBox(p, {0.53f, 0.7f}, {0.2f, 0.18f}, 0.09f);
    // The rounded tip reaches y = 0.14 - 0.075 = 0.065, well above the middle finger's 0.47 - 0.07
    // = 0.4.
    float index = Segment(p, {0.42f, 0.58f}, {0.42f, 0.14f}, 0.075f);
    float middle = Segment(p, {0.56f, 0.6f}, {0.56f, 0.47f}, 0.07f);
    float ring = Segment(p, {0.68f, 0.62f}, {0.68f, 0.5f}, 0.065f);
    float thumb = Segment(p, {0.36f, 0.74f}, {0.23f, 0.56f}, 0.07f);
    return std::min({palm, index, middle, ring, thumb});
}

float Vibration(Vec2 p) {
    float phone = RoundedBox(p, {0.5f, 0.5f}, {0.16f, 0.3f}, 0.06f);
    float screen = RoundedBox(p, {0.5f, 0.48f}, {0.11f, 0.22f}, 0.02f);
    // The max with a negated distance cuts the screen out of the phone, leaving a hole.
    float d = std::max(phone, -screen);
    // Shake lines on both sides.
    for (float side : {-1.0f, 1.0f}) {
        // side mirrors the lines about the centre: the inner pair stands at x = 0.24 and 0.76, the
        // shorter outer pair at 0.13 and 0.87.
        d = std::min(d, Segment(p, {0.5f + side * 0.26f, 0.36f}, {0.5f + side * 0.26f, 0.64f}, 0.03f));
        d = std::min(d, Segment(p, {0.5f + side * 0.37f, 0.42f}, {0.5f + side * 0.37f, 0.58f}, 0.03f));
    }
    return d;
}

float Video(Vec2 p) {
    float body = RoundedBox(p, {0.42f, 0.5f}, {0.28f, 0.2f}, 0.06f);
    // The tip at x = 0.66 lies inside the body, whose right edge is at 0.42 + 0.28 = 0.7, so the
    // two join.
    float lens = Polygon(p, {{0.66f, 0.5f}, {0.9f, 0.32f}, {0.9f, 0.68f}});
    return std::min(body, lens);
}

// ---- the bonus pictures: several colours each, on a transparent square ------------------------

void PaintCoinStack(SdfCanvas& cv) {
    const Rgba rim{0.78f, 0.5f, 0.05f, 1}, gold{1, 0.8f, 0.16f, 1}, shine{1, 0.95f, 0.6f, 1};
    // Goes from the bottom coin up (y = 0.78, 0.65, 0.52, 0.39). A rim is 0.15 tall but the step
    // is 0.13, so each coin slightly covers the one below.
    for (int i = 0; i < 4; ++i) {
        const float y = 0.78f - 0.13f * static_cast<float>(i);
        cv.Fill([y](Vec2 p) { return RoundedBox(p, {0.42f, y}, {0.27f, 0.075f}, 0.075f); }, rim);
        // Smaller and shifted up, so 0.045 of the rim shows below the gold and only 0.005 above
        // it, which gives the coin its thickness.
        cv.Fill([y](Vec2 p) { return RoundedBox(p, {0.42f, y - 0.02f}, {0.25f, 0.05f}, 0.05f); }, gold);
    }
    cv.Fill([](Vec2 p) { return Circle(p, {0.7f, 0.3f}, 0.2f); }, rim);
    cv.Fill([](Vec2 p) { return Circle(p, {0.7f, 0.3f}, 0.16f); }, gold);
    auto star = StarPoints({0.7f, 0.31f}, 0.1f, 0.04f, 4);
    cv.Fill([star](Vec2 p) { return Polygon(p, star); }, shine);
}

void PaintGiant(SdfCanvas& cv) {
    const Rgba big{0.24f, 0.45f, 0.95f, 1}, small{0.62f, 0.7f, 0.85f, 1}, arrow{0.35f, 0.85f, 0.3f, 1};
    // Scales with h from the feet upwards: the body spans 0.12h to 0.72h and the head continues
    // from there to exactly h. With feet at 0.92, h = 0.78 puts the top of the head at y = 0.14.
    auto figure = [](Vec2 p, Vec2 feet, float h) {
        const float head = Circle(p, {feet.x, feet.y - h * 0.86f}, h * 0.14f);
        const float body = RoundedBox(p, {feet.x, feet.y - h * 0.42f}, {h * 0.17f, h * 0.3f}, h * 0.1f);
        return std::min(head, body);
    };
    cv.Fill([figure](Vec2 p) { return figure(p, {0.2f, 0.92f}, 0.32f); }, small);
    cv.Fill([figure](Vec2 p) { return figure(p, {0.55f, 0.92f}, 0.78f); }, big);
    cv.Fill(
        [](Vec2 p) {
            // The shaft runs past the base of the arrow head at y = 0.26, so no gap shows between
            // them.
            return std::min(Segment(p, {0.86f, 0.62f}, {0.86f, 0.24f}, 0.045f),
                            Polygon(p, {{0.86f, 0.08f}, {0.98f, 0.26f}, {0.74f, 0.26f}}));
        },
        arrow);
}

void PaintShield(SdfCanvas& cv) {
    const std::vector<Vec2> outline{{0.5f, 0.06f}, {0.88f, 0.2f}, {0.82f, 0.6f},
                                    {0.5f, 0.94f}, {0.18f, 0.6f}, {0.12f, 0.2f}};
    const std::vector<Vec2> inner{{0.5f, 0.14f}, {0.8f, 0.25f},  {0.75f, 0.57f},
                                  {0.5f, 0.84f}, {0.25f, 0.57f}, {0.2f, 0.25f}};
    // Filled first and larger than the inner outline, so it remains visible as a border around the
    // bands.
    cv.Fill([outline](Vec2 p) { return Polygon(p, outline); }, Rgba{0.1f, 0.35f, 0.75f, 1});
    // Bands of the rainbow the invincible body glows in.
    const Rgba bands[] = {{1, 0.3f, 0.35f, 1}, {1, 0.75f, 0.2f, 1}, {0.35f, 0.85f, 0.4f, 1}, {0.3f, 0.7f, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        // Four bands of 0.175 cover the inner outline exactly, from its top at 0.14 to its bottom
        // at 0.84. The max below clips each band to that outline.
        const float y0 = 0.14f + 0.175f * static_cast<float>(i), y1 = y0 + 0.175f;
        cv.Fill([inner, y0, y1](Vec2 p) { return std::max(Polygon(p, inner), std::max(y0 - p.y, p.y - y1)); },
                bands[i]);
    }
    auto star = StarPoints({0.5f, 0.47f}, 0.17f, 0.075f, 5);
    cv.Fill([star](Vec2 p) { return Polygon(p, star); }, kWhite);
}

void PaintBomb(SdfCanvas& cv) {
    const Rgba body{0.16f, 0.14f, 0.22f, 1}, fuse{0.6f, 0.45f, 0.3f, 1}, spark{1, 0.62f, 0.1f, 1};
    cv.Fill(
        [](Vec2 p) {
            return std::min(Segment(p, {0.56f, 0.3f}, {0.64f, 0.2f}, 0.03f),
                            Segment(p, {0.64f, 0.2f}, {0.78f, 0.14f}, 0.03f));
        },
        fuse);
    // The neck comes after the fuse so that it hides the fuse's lower end.
    cv.Fill([](Vec2 p) { return RoundedBox(p, {0.56f, 0.34f}, {0.09f, 0.07f}, 0.02f); }, body);
    cv.Fill([](Vec2 p) { return Circle(p, {0.45f, 0.6f}, 0.32f); }, body);
    cv.Fill([](Vec2 p) { return Circle(p, {0.35f, 0.5f}, 0.08f); }, Rgba{1, 1, 1, 0.35f});
    auto burst = StarPoints({0.8f, 0.12f}, 0.13f, 0.05f, 6);
    cv.Fill([burst](Vec2 p) { return Polygon(p, burst); }, spark);
    cv.Fill([](Vec2 p) { return Circle(p, {0.8f, 0.12f}, 0.04f); }, Rgba{1, 0.95f, 0.6f, 1});
}

void PaintPsychic(SdfCanvas& cv) {
    const Rgba glow{0.62f, 0.36f, 1, 0.45f}, ring{0.78f, 0.55f, 1, 1}, box{1, 0.72f, 0.3f, 1};
    cv.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.55f}, 0.4f); }, glow);
    // The absolute distance to the circle's edge, less 0.03, gives a band from radius 0.37 to
    // 0.43.
    cv.Fill([](Vec2 p) { return std::fabs(Circle(p, {0.5f, 0.55f}, 0.4f)) - 0.03f; }, ring);
    // The player in the middle, things floating around it.
    cv.Fill(
        [](Vec2 p) {
            return std::min(Circle(p, {0.5f, 0.44f}, 0.075f), RoundedBox(p, {0.5f, 0.64f}, {0.08f, 0.13f}, 0.05f));
        },
        kWhite);
    cv.Fill([](Vec2 p) { return RoundedBox(p, {0.22f, 0.32f}, {0.085f, 0.085f}, 0.02f); }, box);
    cv.Fill([](Vec2 p) { return RoundedBox(p, {0.8f, 0.4f}, {0.07f, 0.07f}, 0.02f); }, box);
    cv.Fill([](Vec2 p) { return Circle(p, {0.74f, 0.8f}, 0.07f); }, Rgba{0.4f, 0.85f, 1, 1});
}

// Returns null for a name without a branch. A new picture needs a branch here and an entry in
// Names: Find asks only Paint, while the codec's error messages list Names.
std::shared_ptr<Image> Paint(std::string_view name) {
    if (name == "coin") return MakeCoinImage(kPictureSize);
    const bool sliced = name == "rounded" || name == "pill";
    SdfCanvas cv(sliced ? kSlicedSize : kPictureSize);
    const float px = cv.pixel();
    if (name == "square") {
        // A constant negative distance puts every point inside, so the whole square is filled.
        cv.Fill([](Vec2) { return -1.0f; }, kWhite);
    } else if (name == "disc") {
        cv.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.47f); }, kWhite);
    } else if (name == "rounded") {
        cv.Fill([px](Vec2 p) { return RoundedBox(p, {0.5f, 0.5f}, {0.5f - px, 0.5f - px}, 0.38f); }, kWhite);
    } else if (name == "pill") {
        // The radius equals the half extent, so the picture itself is a disc; slicing it at the
        // middle is what makes a capsule.
        cv.Fill([px](Vec2 p) { return RoundedBox(p, {0.5f, 0.5f}, {0.5f - px, 0.5f - px}, 0.5f - px); }, kWhite);
    } else if (name == "ring") {
        cv.Fill([](Vec2 p) { return std::fabs((p - Vec2{0.5f, 0.5f}).Length() - 0.4f) - 0.075f; }, kWhite);
    } else if (name == "glow") {
        cv.Fill([](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.12f); }, Rgba{1, 1, 1, 0.9f}, 0.5f);
    } else if (name == "star") {
        // The centre sits below 0.5 because a five-pointed star reaches less far down than up:
        // 0.46 * cos 36 degrees is about 0.37. With the 0.02 growth it spans about 0.06 to 0.93.
        auto pts = StarPoints({0.5f, 0.54f}, 0.46f, 0.2f, 5);
        cv.Fill([pts](Vec2 p) { return Polygon(p, pts) - 0.02f; }, kWhite);
    } else if (name == "heart") {
        cv.Fill(Heart, kWhite);
    } else if (name == "play") {
        cv.Fill([](Vec2 p) { return Polygon(p, {{0.3f, 0.18f}, {0.84f, 0.5f}, {0.3f, 0.82f}}) - 0.03f; }, kWhite);
    } else if (name == "video") {
        cv.Fill(Video, kWhite);
    } else if (name == "gear") {
        cv.Fill(Gear, kWhite);
    } else if (name == "vibration") {
        cv.Fill(Vibration, kWhite);
    } else if (name == "bonus_coins") {
        PaintCoinStack(cv);
    } else if (name == "bonus_giant") {
        PaintGiant(cv);
    } else if (name == "bonus_invincible") {
        PaintShield(cv);
    } else if (name == "bonus_explosions") {
        PaintBomb(cv);
    } else if (name == "bonus_psychic") {
        PaintPsychic(cv);
    } else if (name == "hand") {
        // A dark outline keeps the white hand readable over the pale floors.
        const Rgba ink{0.16f, 0.12f, 0.22f, 1};
        // The grown hand goes down first, so a rim 0.035 wide stays visible around the white one.
        cv.Fill([](Vec2 p) { return Hand(p) - 0.035f; }, ink);
        cv.Fill(Hand, kWhite);
    } else {
        return nullptr;
    }
    return cv.ToImage();
}

struct Library {
    std::vector<std::shared_ptr<const Sprite>> sprites;
};

// The list has no lock, so Find must not run on two threads at once.
Library& TheLibrary() {
    // Immutable pictures, painted once and shared by every world of the process.
    static Library library;
    return library;
}

}  // namespace

namespace UiSprites {

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {"square",
                                                   "disc",
                                                   "rounded",
                                                   "pill",
                                                   "ring",
                                                   "glow",
                                                   "coin",
                                                   "star",
                                                   "heart",
                                                   "play",
                                                   "video",
                                                   "gear",
                                                   "vibration",
                                                   "hand",
                                                   "bonus_coins",
                                                   "bonus_giant",
                                                   "bonus_invincible",
                                                   "bonus_explosions",
                                                   "bonus_psychic"};
    return names;
}

// Searches the painted sprites first and paints only on a miss. A null result is not stored, so an
// unknown name goes through Paint again on each call.
std::shared_ptr<const Sprite> Find(std::string_view name) {
    Library& lib = TheLibrary();
    for (auto& s : lib.sprites)
        if (s->name == name) return s;
    std::shared_ptr<Image> img = Paint(name);
    if (!img) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = std::string(name);
    s->image = std::move(img);
    s->size = {static_cast<float>(s->image->width()), static_cast<float>(s->image->height())};
    if (name == "rounded" || name == "pill") {
        // Half the picture on each side leaves the pill no middle, so its two round ends meet at
        // the centre line.
        const float b = name == "pill" ? kSlicedSize / 2.0f : kSliceBorder;
        s->borderLeft = s->borderBottom = s->borderRight = s->borderTop = b;
    }
    // The sprite is complete before it is stored; from here on it is shared as const.
    lib.sprites.push_back(s);
    return s;
}

}  // namespace UiSprites

// JSON null is a valid value and clears the field. A value that is not a string leaves v as it
// was, while an unknown name leaves it null; both report an error and return false.
bool FieldCodec<std::shared_ptr<const Sprite>>::Read(std::shared_ptr<const Sprite>& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    std::string names;
    for (const std::string& n : UiSprites::Names()) names += (names.empty() ? "" : ", ") + n;
    if (!j.is_string()) {
        c.Error("expected the name of a sprite (one of " + names + ") or null");
        return false;
    }
    v = UiSprites::Find(j.get<std::string>());
    if (v) return true;
    c.Error("unknown sprite \"" + j.get<std::string>() + "\" (expected one of " + names + ")");
    return false;
}

// Writes null for no sprite and the name otherwise, the two forms Read accepts.
Json FieldCodec<std::shared_ptr<const Sprite>>::Write(const std::shared_ptr<const Sprite>& v) {
    if (!v) return nullptr;
    return v->name;
}
