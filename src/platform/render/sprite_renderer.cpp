/*
 * Picks the sprite to draw, either one set by code or one looked up by name on demand, and
 * registers the designer fields.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/core/log.h"
#include "platform/render/sprite_library.h"
#include "platform/core/type_registry.h"

const std::shared_ptr<Sprite>& SpriteRenderer::sprite() {
    if (custom_) return sprite_;
    // The name is looked up again just when it changes, so edits to `spriteName` take effect at
    // the next call, while an unknown name warns once instead of at each call. triedName_ forces
    // the first lookup.
    if (!triedName_ || resolved_ != spriteName) {
        triedName_ = true;
        resolved_ = spriteName;
        sprite_ = SpriteLibrary::Get().Find(spriteName);
        if (!sprite_ && !spriteName.empty())
            Log::Warningf("SpriteRenderer on \"{}\": no sprite named \"{}\"", name(), spriteName);
    }
    return sprite_;
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& type) {
    type.Doc(
            "Draws a sprite as a quad at its object: a billboard facing the camera, or flat in the object's x/y "
            "plane; always blended")
        .Inherit<Renderer>()
        .Field("sprite", &SpriteRenderer::spriteName, "Name of a built-in sprite")
        .Field("color", &SpriteRenderer::color, "Tint; its alpha fades the sprite")
        .Field("size", &SpriteRenderer::size, "Size of the quad before the object's scale", Unit::kMetres,
               Range{0, 100000})
        .Field("billboard", &SpriteRenderer::billboard, "Face the camera instead of lying in the x/y plane");
}
