#pragma once
// Draws a UiDrawList over what is already in the framebuffer: pixels from the bottom left,
// alpha blended, no depth. Consecutive commands with the same image are drawn together.

#include <string>

#include "platform/render/gl_program.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/ui_draw_list.h"

class UiPass {
public:
    ~UiPass();
    bool Init(std::string& error);
    void Release();
    /// Draws `list` on a `width` x `height` pixel target; returns the number of draw calls.
    int Draw(const UiDrawList& list, int width, int height, TextureCache& textures);

private:
    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    int uScreen_ = -1, uAlphaFromRed_ = -1, uTexture_ = -1;
};
