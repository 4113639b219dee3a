#pragma once
// Pictures held on the CPU side: RGBA8 pixels, row 0 at the top. Textures on the GPU are made
// from these on demand by the renderer, keyed by `id` and refreshed when `version` changes.
// Sprites are rectangles of an image.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/base/rgba.h"
#include "anim/base/vec.h"

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = Rgba::Clear());

    int width() const { return width_; }
    int height() const { return height_; }
    /// Unique per image for the run; the renderer's texture cache key.
    uint64_t id() const { return id_; }
    /// Bumped by every change of the pixels.
    uint64_t version() const { return version_; }
    void Touch() { version_++; }

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& mutablePixels() {
        version_++;
        return pixels_;
    }
    Rgba GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba c);

    /// Reads a PNG file; null with `error` set when it cannot.
    static std::shared_ptr<Image> LoadPng(const std::string& path, std::string& error);
    /// Writes a PNG file; false when it cannot.
    bool SavePng(const std::string& path) const;
    /// Builds from raw RGBA8 pixels (row 0 at the top).
    static std::shared_ptr<Image> FromPixels(int width, int height, std::vector<uint8_t> rgba);

private:
    int width_ = 0, height_ = 0;
    uint64_t id_ = NextId();
    uint64_t version_ = 1;
    std::vector<uint8_t> pixels_;
    static uint64_t NextId();
};

/// A rectangle of an image, drawn by UI images, sprite renderers and particles.
struct Sprite {
    std::string name;
    std::shared_ptr<Image> image;
    /// Normalised texture rectangle: (u0, v0) top left to (u1, v1) bottom right.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    /// Size in pixels (used for native sizes and aspect).
    Vec2 size{};
    /// Edges a sliced UI image keeps at their size while it stretches the middle, pixels.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
};
