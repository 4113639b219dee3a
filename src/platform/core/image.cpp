/*
 * Stores pictures as rows of four-byte RGBA pixels and converts between those bytes and float
 * colours. Pixel access ignores positions outside the image, and each pixel actually written
 * raises the version, which tells holders of a copy that it is stale. Loading a file goes through
 * the raw-pixel factory, so both routes produce a buffer that matches the dimensions.
 */
#include "platform/core/image.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "anim/base/mathf.h"

// Debian's libstb carries the implementations; only the declarations are included here.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

uint64_t Image::NextId() {
    // The counter is atomic, so images created on different threads still get different ids.
    // Numbering starts at 1.
    static std::atomic<uint64_t> next{1};
    return next++;
}

Image::Image(int width, int height, Rgba fill) : width_(width), height_(height) {
    // Widened to size_t before multiplying, so the product is not limited to int. A 2 by 3 image
    // takes 24 bytes.
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(x, y, fill);
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 128, and a glowing 1.5 is stored as
// 255.
static uint8_t ToByte(float f) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(f) * 255.0f)); }

Rgba Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba::Clear();
    // Four bytes per pixel, row by row: in an image 4 wide, pixel (2, 1) starts at byte (1 * 4 +
    // 2) * 4 = 24.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return Rgba::FromBytes(p[0], p[1], p[2], p[3]);
}

void Image::SetPixel(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    version_++;
}

std::shared_ptr<Image> Image::LoadPng(const std::string& path, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file has; `n` receives the file's own
    // count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = std::string(path) + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read");
        return nullptr;
    }
    // The pixels are copied out because the decoder's buffer must be released with its own free
    // function.
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return FromPixels(w, h, std::move(px));
}

bool Image::SavePng(const std::string& path) const {
    if (width_ <= 0 || height_ <= 0) return false;
    return stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) != 0;
}

std::shared_ptr<Image> Image::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto img = std::make_shared<Image>();
    img->width_ = width;
    img->height_ = height;
    img->pixels_ = std::move(rgba);
    // Forces the buffer to the size the dimensions imply: missing bytes become 0 and surplus ones
    // are cut.
    img->pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return img;
}
