#pragma once
// GPU copies of images, made on first use and refreshed when the image's version changes.
// Keyed by Image::id(); textures not used for a while are released (their image may be gone).

#include <cstdint>
#include <unordered_map>

#include "platform/core/image.h"

class TextureCache {
public:
    ~TextureCache();
    /// The texture of an image (uploaded or refreshed as needed); a white texture for null.
    unsigned Get(const Image* image);
    /// Starts a new frame; textures unused for `keepFrames` frames are released.
    void NextFrame(uint64_t keepFrames = 300);
    void Release();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        unsigned texture = 0;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    unsigned white_ = 0;
    uint64_t frame_ = 0;
};
