#include "platform/render/sprite_renderer.h"

#include "platform/core/log.h"
#include "platform/render/sprite_library.h"

const std::shared_ptr<Sprite>& SpriteRenderer::sprite() {
    if (custom_) return sprite_;
    if (!triedName_ || resolved_ != spriteName) {
        triedName_ = true;
        resolved_ = spriteName;
        sprite_ = SpriteLibrary::Get().Find(spriteName);
        if (!sprite_ && !spriteName.empty())
            Log::Warningf("SpriteRenderer on \"{}\": no sprite named \"{}\"", name(), spriteName);
    }
    return sprite_;
}
