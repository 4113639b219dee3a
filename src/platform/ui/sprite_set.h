#pragma once
// The pictures a text label can show inline with "<sprite=N>". The default set holds one
// sprite, the coin icon, drawn procedurally so the game needs no picture file for it.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/image.h"

struct SpriteSet {
    std::string name;             ///< for messages
    std::vector<Sprite> sprites;  ///< index N is "<sprite=N>"
};

/// The coin icon: a gold disc with a rim and a shine, `pixels` wide and high.
std::shared_ptr<Image> MakeCoinImage(int pixels = 128);
/// The shared default set: sprite 0 is the coin icon.
const std::shared_ptr<const SpriteSet>& DefaultSpriteSet();
