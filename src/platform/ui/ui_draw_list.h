#pragma once
// What the screen-space user interface hands the renderer each frame: textured, coloured
// triangles in screen pixels (origin at the bottom left, y up), in drawing order, grouped
// into commands that share one image. The UI builds it on the CPU; the renderer draws it.

#include <cstdint>
#include <memory>
#include <vector>

#include "anim/base/rgba.h"
#include "platform/core/image.h"

struct UiVertex {
    float x = 0, y = 0;  ///< screen pixels from the bottom left
    float u = 0, v = 0;  ///< texture coordinates, v = 0 at the top of the image
    Rgba color;          ///< multiplies the texture (straight alpha)
};

struct UiDrawCmd {
    /// Image to sample; null draws plain colour.
    std::shared_ptr<Image> image;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    /// Single-channel images (the font atlas) use their red channel as alpha.
    bool alphaFromRed = false;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCmd> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};
