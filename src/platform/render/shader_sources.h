#pragma once
// The renderer's shaders (bodies without the version line; see GlProgram).

namespace shaders {
/// Lit meshes, one instance per renderer: model matrix, base colour and emission per instance.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
/// Camera-facing or flat textured quads (sprites and particles), one instance per quad.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
/// Screen-space UI triangles in pixels.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
}  // namespace shaders
