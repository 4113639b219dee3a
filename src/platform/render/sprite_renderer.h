#pragma once
// Draws a sprite as a textured quad at its object: either a billboard that always faces the
// camera, or flat in the object's own x/y plane (turn the object to lay it on the ground, as
// the psychic shock-wave ring does). Always alpha blended; `color` tints it and its alpha
// fades it. The quad is `size` metres times the object's scale.

#include <memory>
#include <string>

#include "anim/base/rgba.h"
#include "anim/base/vec.h"
#include "platform/core/image.h"
#include "platform/render/renderer.h"

class SpriteRenderer : public Renderer {
public:
    std::string spriteName = "circle";  ///< a SpriteLibrary name, used when no sprite is set
    Rgba color = Rgba::White();         ///< tint; alpha fades the sprite
    Vec2 size{1, 1};                    ///< metres before the object's scale
    bool billboard = true;              ///< face the camera instead of lying in the x/y plane

    /// The sprite drawn (from `spriteName` unless set by code; null draws nothing).
    const std::shared_ptr<Sprite>& sprite();
    void SetSprite(std::shared_ptr<Sprite> s) {
        sprite_ = std::move(s);
        custom_ = sprite_ != nullptr;
    }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<SpriteRenderer>& type);

private:
    std::shared_ptr<Sprite> sprite_;
    std::string resolved_;
    bool custom_ = false;
    bool triedName_ = false;
};
