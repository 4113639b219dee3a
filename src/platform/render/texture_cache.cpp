/*
 * Keeps one GL texture per image id and uploads pixels again when the version differs. Callers ask
 * through Get and advance the frame counter with NextFrame, which drops entries left unused.
 * Uploading changes the GL_TEXTURE_2D binding, so bind the returned texture afterwards.
 */
#include "platform/render/texture_cache.h"

#include <epoxy/gl.h>

namespace {
unsigned Upload(unsigned tex, int w, int h, const void* pixels) {
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Image row 0 is the top: it lands at texture t = 0, matching v = 0 at the top.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // No mipmaps are uploaded, and GL's default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}
}  // namespace

TextureCache::~TextureCache() { Release(); }

// Needs the GL context current if textures are held.
void TextureCache::Release() {
    for (auto& [id, e] : entries_) glDeleteTextures(1, &e.texture);
    entries_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

unsigned TextureCache::Get(const Image* image) {
    // A pixel buffer that is too short also gets white, since GL would read past its end: 2 x 2
    // needs 16 bytes.
    if (!image || image->width() <= 0 || image->height() <= 0 ||
        image->pixels().size() < static_cast<size_t>(image->width()) * static_cast<size_t>(image->height()) * 4) {
        if (!white_) {
            const uint8_t px[4] = {255, 255, 255, 255};
            white_ = Upload(0, 1, 1, px);
        }
        return white_;
    }
    Entry& e = entries_[image->id()];
    if (!e.texture || e.version != image->version()) {
        e.texture = Upload(e.texture, image->width(), image->height(), image->pixels().data());
        e.version = image->version();
    }
    e.lastUsed = frame_;
    return e.texture;
}

void TextureCache::NextFrame(uint64_t keepFrames) {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With keepFrames 300, a texture last used in frame 10 goes in frame 311.
        if (frame_ - it->second.lastUsed > keepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}
