#pragma once
// The sprites the game draws in the world, painted by code into images (no art files):
//   "square"  plain white          "circle"  white disc, soft edge
//   "dust"    soft puff            "sparkle" four-pointed glint
//   "ring"    thin circle (the psychic shock wave)
//   "emoji_sad", "emoji_defeat", "emoji_attack", "emoji_happy"  the reaction faces
// Sprites are made on first request and shared.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/image.h"

class SpriteLibrary {
public:
    static SpriteLibrary& Get();
    /// The sprite of that name, or null for an unknown name.
    std::shared_ptr<Sprite> Find(std::string_view name);
    /// Every name Find knows.
    static const std::vector<std::string>& Names();
    /// Paints one sprite's picture at `size` x `size` pixels (null for an unknown name).
    static std::shared_ptr<Image> Paint(std::string_view name, int size);

private:
    std::vector<std::shared_ptr<Sprite>> sprites_;
};
