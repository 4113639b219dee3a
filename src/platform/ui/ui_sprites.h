#pragma once
// The pictures UI images show, painted in code (the game has no picture files), by the name a
// designer gives a UI image's `sprite` field:
//   "square"     plain white                      "disc"     white disc
//   "rounded"    white rounded rectangle, sliced  "pill"     white capsule, sliced
//   "ring"       thick white ring (countdowns)    "glow"     soft white glow
//   "coin"       the gold coin icon               "star"     five-pointed star
//   "heart"      heart                            "play"     play triangle
//   "video"      video camera (rewarded adverts)  "gear"     cog wheel (settings)
//   "vibration"  phone with shake lines           "hand"     pointing hand (tap here)
// White pictures take the image's colour. "rounded" and "pill" carry a border, so that a
// sliced image keeps its corners round at any size. Each picture is painted on first use and
// shared; pictures are immutable.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/core/image.h"

namespace UiSprites {
/// The sprite of that name, or null for an unknown name.
std::shared_ptr<const Sprite> Find(std::string_view name);
/// Every name Find knows, in the order listed above.
const std::vector<std::string>& Names();
}  // namespace UiSprites

/// A sprite by name (UiSprites), or null for none.
template <>
struct FieldCodec<std::shared_ptr<const Sprite>> {
    static constexpr const char* kType = "sprite";
    static bool Read(std::shared_ptr<const Sprite>& v, const Json& j, LoadContext& c);
    static Json Write(const std::shared_ptr<const Sprite>& v);
};
