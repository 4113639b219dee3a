/*
 * Draws a UI draw list by copying its vertices and indices into GL buffers every frame and issuing
 * one draw call for each run of compatible commands. Init must succeed before Draw, because it
 * builds the program and records the vertex layout in the vertex array; Draw then only refills the
 * buffers. The GL objects live until Release, which the destructor also runs, so the GL context
 * must still be current at that point.
 */
#include "platform/render/ui_pass.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/core/log.h"
#include "platform/render/shader_sources.h"

UiPass::~UiPass() { Release(); }

// The names are zeroed after deletion, so an explicit call followed by the destructor does not
// delete the same buffers twice.
void UiPass::Release() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    vao_ = vbo_ = ibo_ = 0;
    program_.Release();
}

bool UiPass::Init(std::string& error) {
    if (!program_.Build("ui", shaders::kUiVertex, shaders::kUiFragment, error)) return false;
    uScreen_ = program_.Uniform("uScreen");
    uAlphaFromRed_ = program_.Uniform("uAlphaFromRed");
    uTexture_ = program_.Uniform("uTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array stores this binding, so it must be bound first. The vertex buffer is
    // remembered differently: each glVertexAttribPointer call below captures whichever
    // GL_ARRAY_BUFFER is bound at that moment.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    return true;
}

int UiPass::Draw(const UiDrawList& list, int width, int height, TextureCache& textures) {
    if (list.commands.empty() || list.vertices.empty() || list.indices.empty()) return 0;
    // An index past the vertices would make the GPU read outside the buffer.
    const uint32_t vertexCount = static_cast<uint32_t>(list.vertices.size());
    // The scan runs before any GL call, so a rejected list leaves the GL state untouched.
    for (uint32_t index : list.indices)
        if (index >= vertexCount) {
            Log::Warningf("UI draw list: index {} past its {} vertices; the UI is not drawn this frame", index,
                          vertexCount);
            return 0;
        }
    program_.Use();
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    // The sampler reads texture unit 0, so that unit must be the active one when the loop binds
    // its images.
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // New storage each frame lets the list change size freely and spares the driver from waiting
    // while the GPU still reads the previous contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 leaves 0.5 + 0.5 *
    // 0.5 = 0.75, where the colour factors would give only 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    const uint32_t total = static_cast<uint32_t>(list.indices.size());
    int calls = 0;
    size_t i = 0;
    while (i < list.commands.size()) {
        const UiDrawCmd& c = list.commands[i];
        uint32_t first = c.firstIndex, count = c.indexCount;
        // Only neighbours are merged, so overlapping elements still paint in list order. Commands
        // with ranges (0, 6) and (6, 6) become one call of 12 indices.
        size_t j = i + 1;
        // Neighbours that sample the same image the same way and continue the index range.
        while (j < list.commands.size() && list.commands[j].image == c.image &&
               list.commands[j].alphaFromRed == c.alphaFromRed && list.commands[j].firstIndex == first + count) {
            count += list.commands[j].indexCount;
            ++j;
        }
        // Advancing before the checks below matters: their continue statements would otherwise
        // loop forever on the same command.
        i = j;
        // A command pointing past the indices is bad data: draw what exists of it.
        if (first >= total) continue;
        // Comparing with the remainder cannot wrap, since first is below total here. With 12
        // indices, a range starting at 6 with count 12 is cut to 6.
        if (count > total - first) count = total - first;
        if (count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, textures.Get(c.image.get()));
        glUniform1f(uAlphaFromRed_, c.alphaFromRed ? 1.0f : 0.0f);
        // With an index buffer bound, the last argument is a byte offset: first = 6 gives 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        ++calls;
    }
    glBindVertexArray(0);
    // Depth clears obey this mask too, so leaving it off would keep the next frame from clearing
    // its depth buffer.
    glDepthMask(GL_TRUE);
    return calls;
}
