/*
 * Draws a world with OpenGL, either into the framebuffer that is bound or into an off-screen
 * target that is read back as an image. A frame walks the scene objects into per-frame lists,
 * sorts these into draws and runs, uploads per-item data once, then draws opaque meshes, blob
 * shadows, blended items and finally the UI. Meshes take their matrices and colours from a float
 * texture, while sprites take theirs from an instance buffer. The passes share GL state and the
 * frame lists in Impl, so their order matters. Init must succeed first, and a current GL context
 * is needed for it, for drawing and for Shutdown.
 */
#include "platform/render/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "anim/base/mathf.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/gl_program.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/shader_sources.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/render/ui_pass.h"

namespace {
// Samples per pixel of off-screen pictures (screenshots), as many as the window asks for.
constexpr GLint kPictureSamples = 4;

// What the mesh shader knows of one drawn item, 8 texels of the frame's item texture: rows 0..2
// of its model matrix, its base colour, its emission, rows 0..2 of its normal matrix.
struct MeshItem {
    float texels[8][4];
};
// Must equal the number of rows in MeshItem::texels.
constexpr int kItemTexels = 8;
// A multiple of the item size, so an item never straddles two rows: 1024 / 8 = 128 items per row,
// and item 130 starts at texel 16 of row 1.
constexpr int kItemTextureWidth = 1024;  // texels per row of the item texture
constexpr GLint kItemTextureUnit = 1;    // unit 0 is the sprites' and the UI's

// Writes the matrix by rows although Mat4 stores it by columns: row r is elements r, 4 + r, 8 + r
// and 12 + r, the last being the translation. The projective row is dropped.
void PackItem(const Mat4& m, Rgba color, Rgba emission, MeshItem& out) {
    for (int r = 0; r < 3; ++r) {
        out.texels[r][0] = m.m[r];
        out.texels[r][1] = m.m[4 + r];
        out.texels[r][2] = m.m[8 + r];
        out.texels[r][3] = m.m[12 + r];
    }
    const Rgba colours[2] = {color, emission};
    for (int k = 0; k < 2; ++k) {
        out.texels[3 + k][0] = colours[k].r;
        out.texels[3 + k][1] = colours[k].g;
        out.texels[3 + k][2] = colours[k].b;
        out.texels[3 + k][3] = colours[k].a;
    }
    // The inverse transpose of the upper 3 x 3: its columns are the cross products of the
    // model's columns over the determinant.
    const Vec3 a0{m.m[0], m.m[1], m.m[2]}, a1{m.m[4], m.m[5], m.m[6]}, a2{m.m[8], m.m[9], m.m[10]};
    // For a scale of (2, 1, 1) these are (1, 0, 0), (0, 2, 0) and (0, 0, 2) with determinant 2,
    // which gives normal scales of 0.5, 1 and 1.
    const Vec3 c[3] = {Vec3::Cross(a1, a2), Vec3::Cross(a2, a0), Vec3::Cross(a0, a1)};
    const float det = Vec3::Dot(a0, c[0]);
    // A flattened model, such as one scaled to zero on an axis, has no inverse; zero normals are
    // stored instead of infinities. A mirrored model keeps its negative sign.
    const float inv = std::fabs(det) > 1e-30f ? 1 / det : 0;
    for (int r = 0; r < 3; ++r) {
        const float row[3] = {r == 0   ? c[0].x
                              : r == 1 ? c[0].y
                                       : c[0].z,
                              r == 0   ? c[1].x
                              : r == 1 ? c[1].y
                                       : c[1].z,
                              r == 0   ? c[2].x
                              : r == 1 ? c[2].y
                                       : c[2].z};
        for (int k = 0; k < 3; ++k) out.texels[5 + r][k] = row[k] * inv;
        out.texels[5 + r][3] = 0;
    }
}

// A vertex of a batch: a mesh vertex and the item (within the batch) it belongs to.
struct BatchVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Rgba color;
    // A float because it is fed through a float attribute; whole numbers stay exact up to
    // 16,777,216.
    float item;
};
// One sprite quad as the GPU reads it. The axes are the full width and height vectors, since the
// corner buffer runs from -0.5 to 0.5; uv holds u0, v0, u1, v1.
struct SpriteInstance {
    Vec3 center, axisX, axisY;
    Rgba color;
    float uv[4];
};
// GL objects of one mesh. A vao of 0 marks an entry that the map has just created and that has no
// buffers yet.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t lastUsed = 0;
};
// The meshes drawn once each under one root object, one after another in one buffer, drawn by
// one call; rebuilt when the list of meshes changes.
struct GpuBatch {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::vector<uint64_t> meshes;  // ids, in item order
    uint64_t lastUsed = 0;
};
// The packed data sits inside the item so that sorting moves both together. The mesh pointer is
// not owned and must stay valid until the frame is drawn.
struct OpaqueItem {
    const Mesh* mesh;
    uint64_t root;  // id of the root object it is drawn under
    bool batched;   // its mesh is drawn by no other renderer this frame
    MeshItem item;
};
// Frees the GL objects of the meshes or batches for which `drop` holds, and forgets them.
template <class Map, class Pred>
void FreeWhere(Map& map, Pred drop) {
    // erase returns the next iterator, so the loop only advances by itself when the entry is kept.
    for (auto it = map.begin(); it != map.end();) {
        if (drop(it->second)) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

// Opaque items drawn by one call: instances of one mesh, or one root's batch.
struct OpaqueDraw {
    const Mesh* mesh;  // null: a batch
    uint64_t root;
    // A range that is valid in both the sorted opaque list and the item texture, because opaque
    // items are uploaded first and in the same order.
    uint32_t first, count;
};
// Sort entry for a blended mesh or sprite. It stays small because the instance data is left in its
// own list and found by index.
struct BlendedItem {
    float depth;
    bool sprite;
    const void* resource;  // the Mesh or the Image drawn
    uint32_t index;        // into the mesh or sprite instances of the frame
};
// A run of consecutive instances drawn by one call.
struct Run {
    bool sprite;
    const void* resource;
    // Counts from the start of the uploaded sprite instances for sprites, and from the start of
    // the item texture for meshes.
    uint32_t first, count;
};

// Columns 0 to 2 are the object's axes in world space with their scale; column 3 is its position.
Vec3 Column(const Mat4& m, int c) { return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]}; }

// A white disc whose alpha is full in the middle and falls smoothly to nothing at the rim.
std::shared_ptr<Image> MakeBlob() {
    constexpr int kSize = 64;
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples at pixel centres, so the disc is symmetric: x = 0 gives -0.984 and x = 63
            // gives 0.984.
            float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                  v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            float r = std::sqrt(u * u + v * v);
            float t = Mathf::Clamp01((1 - r) / 0.75f);  // 0 at the rim, 1 from a quarter of the way in
            // Smoothstep, flat at both ends so that no edge shows. At r = 0.625, t is 0.5 and a is
            // 0.25 * 2 = 0.5, stored as 128; in the corners r exceeds 1 and the clamp gives 0.
            float a = t * t * (3 - 2 * t);
            uint8_t* p = &px[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return Image::FromPixels(kSize, kSize, std::move(px));
}
}  // namespace

// GL objects and caches that live across frames, together with the working lists of the frame
// being drawn. The helpers pass data through these members, so they are not independent of each
// other's order.
struct SceneRenderer::Impl {
    GlProgram meshProgram, spriteProgram;
    UiPass ui;
    TextureCache textures;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuBatch> batches;  // by root object id
    GLuint itemTexture = 0, spriteVao = 0, spriteCornerVbo = 0, spriteInstanceVbo = 0;
    // Rows allocated so far; 0 makes the next upload allocate storage.
    int itemTextureRows = 0;
    // The off-screen target: drawn multisampled into `fbo`, resolved into `resolveFbo` for
    // reading (a multisampled buffer cannot be read back directly).
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;
    // Size of the current off-screen storage, compared on each picture to decide whether it must
    // be made again.
    int fboW = 0, fboH = 0;
    // Counts the frames drawn, off-screen ones included; cache entries store it to tell their age.
    uint64_t frame = 0;
    bool ready = false;
    // Cleared at the start of each drawn frame and added to by the passes.
    RenderStats stats;

    // Per frame, kept to reuse their memory.
    std::vector<OpaqueItem> opaque;
    std::vector<OpaqueDraw> opaqueDraws;
    // How many opaque items use each mesh id this frame; exactly one use puts the mesh in a batch.
    std::unordered_map<uint64_t, int> meshUses;
    std::vector<BlendedItem> blended;
    // blendedMeshes is in collection order; itemUpload holds the opaque items followed by the
    // blended ones in drawing order.
    std::vector<MeshItem> blendedMeshes, itemUpload;
    std::vector<BatchVertex> batchVertices;
    std::vector<uint32_t> batchIndices;
    // sprites and shadows are in collection order; spriteUpload holds the sorted sprites followed
    // by all shadows.
    std::vector<SpriteInstance> sprites, spriteUpload, shadows;
    std::vector<Run> runs;
    uint32_t shadowFirst = 0;  // index of the first shadow in the uploaded sprite instances
    // The soft disc every blob shadow is drawn with (white; the instance colour darkens it).
    std::shared_ptr<Image> blob;
    // The camera of the frame being collected, and the lighting and fog of its world.
    Vec3 camPos, camForward, camRight, camUp;
    // Set at the start of DrawScene and not owned; it points either into the world or at the
    // shared defaults.
    const RenderSettings* settings = nullptr;
    int cullingMask = -1;
    uint64_t collectRoot = 0;  // id of the root object being collected

    // Finds or creates the GL buffers of a mesh, keyed by its id. Vertices and indices are read
    // only when the entry is created, so a mesh edited under the same id keeps drawing its old
    // buffers while the entry lives.
    GpuMesh& Upload(const Mesh& m) {
        GpuMesh& g = meshes[m.id()];
        // Stamped on cached use too, otherwise a mesh in constant use would be evicted.
        g.lastUsed = frame;
        if (g.vao) return g;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        // The vertex array records the index buffer binding, so this must happen while g.vao is
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(MeshVertex);
        // Attributes 0 to 3 carry the same data as in BuildBatch, because one shader program draws
        // both kinds. Attribute 4, the item number, exists only in batches.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        // Unbinding keeps a later index buffer binding from being recorded in this mesh's vertex
        // array.
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(m.indices.size());
        return g;
    }

    // Refills a batch's buffers with the meshes of `items`, each vertex naming its item.
    void BuildBatch(GpuBatch& g, const OpaqueItem* items, uint32_t count) {
        // Buffers and attribute layout are made once. A rebuild only replaces the contents of the
        // same buffer names, so the recorded pointers stay valid.
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            const GLsizei stride = sizeof(BatchVertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(BatchVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(BatchVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(BatchVertex, color)));
            glEnableVertexAttribArray(4);
            glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(BatchVertex, item)));
        }
        batchVertices.clear();
        batchIndices.clear();
        g.meshes.clear();
        for (uint32_t k = 0; k < count; ++k) {
            const Mesh& m = *items[k].mesh;
            // Remembered in item order, since DrawBatch compares this list position by position.
            g.meshes.push_back(m.id());
            // Indices are local to each mesh and must be shifted past the vertices already added:
            // after a first mesh of 4 vertices, index 3 of the second becomes 7.
            const uint32_t base = static_cast<uint32_t>(batchVertices.size());
            for (const MeshVertex& v : m.vertices)
                batchVertices.push_back({v.position, v.normal, v.uv, v.color, static_cast<float>(k)});
            for (uint32_t i : m.indices) batchIndices.push_back(base + i);
        }
        // Also brings back the batch's index buffer, which the second glBufferData below fills
        // without binding it by name.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertices.size() * sizeof(BatchVertex)),
                     batchVertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchIndices.size() * sizeof(uint32_t)),
                     batchIndices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(batchIndices.size());
    }

    // Points the instance attributes at element `first` of the buffer, so that a run can start
    // anywhere without a base-instance draw call. The pointers are recorded in the bound vertex
    // array, so spriteVao must be bound before the call.
    void PointSpriteInstances(uint32_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, spriteInstanceVbo);
        const GLsizei stride = sizeof(SpriteInstance);
        size_t base = static_cast<size_t>(first) * sizeof(SpriteInstance);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(SpriteInstance, center)));
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(SpriteInstance, axisX)));
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(SpriteInstance, axisY)));
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(SpriteInstance, color)));
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(SpriteInstance, uv)));
    }

    // Distance along the view direction, not straight-line distance: points on a plane parallel to
    // the screen get equal depth, and points behind the camera a negative one.
    float Depth(Vec3 p) const { return Vec3::Dot(p - camPos, camForward); }

    // Common end of the sprite and particle paths: stores the instance and a sort entry that
    // refers to it by index. Fully transparent sprites and sprites without an image are dropped.
    void AddSprite(const Sprite& s, Vec3 center, Vec3 ax, Vec3 ay, Rgba color) {
        if (color.a <= 0 || !s.image) return;
        sprites.push_back({center, ax, ay, color, {s.u0, s.v0, s.u1, s.v1}});
        blended.push_back({Depth(center), true, s.image.get(), static_cast<uint32_t>(sprites.size() - 1)});
    }

    // Packs a mesh into either the blended or the opaque list, depending on its material. A null
    // material counts as plain white without emission and is opaque.
    void AddMesh(MeshRenderer& mr, const Mat4& m) {
        const Mesh* mesh = mr.mesh().get();
        if (!mesh || mesh->indices.empty()) return;
        const Material* mat = mr.drawnMaterial();
        const Rgba color = mat ? mat->color() : Rgba::White();
        const Rgba emission = mat ? mat->emission() : Rgba::Black();
        if (mat && mat->drawsBlended()) {
            // Only blended meshes are skipped at zero alpha; an opaque one is drawn whatever its
            // alpha says.
            if (color.a <= 0) return;
            // The whole mesh is sorted by one depth, that of its bounding box centre in world
            // space.
            Vec3 center = m.TransformPoint((mesh->boundsMin() + mesh->boundsMax()) * 0.5f);
            blendedMeshes.emplace_back();
            PackItem(m, color, emission, blendedMeshes.back());
            blended.push_back({Depth(center), false, mesh, static_cast<uint32_t>(blendedMeshes.size() - 1)});
        } else {
            // The batched flag stays false until OrderAndUpload has counted the uses of each mesh.
            opaque.push_back({mesh, collectRoot, false, {}});
            PackItem(m, color, emission, opaque.back().item);
        }
    }

    void AddSpriteRenderer(SpriteRenderer& sr, const Mat4& m) {
        const Sprite* s = sr.sprite().get();
        if (!s) return;
        // These columns include the scale of all parents, so sprites grow with the hierarchy.
        Vec3 cx = Column(m, 0), cy = Column(m, 1);
        Vec3 ax, ay;
        // A billboard takes its directions from the camera and only lengths from the object: size
        // 2 on an axis of length 3 gives a width of 6. The object's rotation has no effect, and
        // neither does the sign of its scale.
        if (sr.billboard) {
            ax = camRight * (sr.size.x * cx.Length());
            ay = camUp * (sr.size.y * cy.Length());
        } else {
            ax = cx * sr.size.x;
            ay = cy * sr.size.y;
        }
        AddSprite(*s, Column(m, 3), ax, ay, sr.color);
    }

    void AddShadow(const BlobShadow& bs) {
        BlobShadow::Placement p;
        // No placement means no shadow this frame.
        if (!bs.Place(p)) return;
        // Two axes across the floor, each a diameter long.
        Vec3 across = Vec3::Cross(p.normal, std::fabs(p.normal.z) < 0.9f ? Vec3::Forward() : Vec3::Right());
        // The reference axis changes to right when the normal lies close to the z axis, because a
        // cross product of near-parallel vectors would be too short to normalise reliably.
        across = across.Normalized();
        Vec3 along = Vec3::Cross(across, p.normal).Normalized();
        // The quad's corners lie at plus and minus half an axis, so a full diameter per axis makes
        // the disc reach the radius.
        float d = 2 * p.radius;
        // Shadows go in their own list and not in `blended`, so they are not depth sorted and are
        // drawn before the blended items.
        shadows.push_back({p.centre, across * d, along * d, Rgba{0.03f, 0.03f, 0.08f, p.opacity}, {0, 0, 1, 1}});
    }

    // Turns each particle into a camera-facing sprite. Positions are used as they are, without the
    // object's matrix, and each particle is sorted on its own.
    void AddParticles(ParticleSystem& ps) {
        if (ps.particles().empty()) return;
        const Sprite* s = ps.sprite().get();
        if (!s) return;
        for (const auto& p : ps.particles()) {
            float size = ps.SizeOf(p);
            float a = p.rotation * Mathf::Deg2Rad;
            float ca = std::cos(a), sa = std::sin(a);
            // Rotates the quad within the camera plane: at 90 degrees its x axis becomes camera up
            // and its y axis camera left.
            Vec3 ax = (camRight * ca + camUp * sa) * size;
            Vec3 ay = (camUp * ca - camRight * sa) * size;
            AddSprite(*s, p.position, ax, ay, ps.ColorOf(p));
        }
    }

    // Depth first from `o`: what its active objects on the camera's layers draw, in world space.
    void Collect(SceneObject& o, const Mat4& parent) {
        // Returning here also skips all children of an inactive object.
        if (!o.activeInHierarchy()) return;
        const Transform& t = o.transform;
        // The parent's matrix goes on the left, so the local placement is applied first and the
        // parent's after it.
        Mat4 m = parent * Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
        // Layer n is tested as bit n, so layer 3 needs mask bit 8. The test hides only this
        // object's own components; its children are still visited and tested by their own layers.
        if (cullingMask & (1 << o.layer())) {
            for (auto& c : o.components()) {
                if (!c->enabled()) continue;
                // One component feeds at most one list; types outside this chain draw nothing.
                if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) AddMesh(*mr, m);
                else if (auto* sr = dynamic_cast<SpriteRenderer*>(c.get())) AddSpriteRenderer(*sr, m);
                else if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) AddParticles(*ps);
                else if (auto* bs = dynamic_cast<BlobShadow*>(c.get())) AddShadow(*bs);
            }
        }
        for (SceneObject* child : o.children()) Collect(*child, m);
    }

    // Uploads the camera and fog values that both programs share. glUniform calls write to the
    // program in use, so `p` must be current, and `settings` must already be set.
    void SetCommonUniforms(const GlProgram& p, const Mat4& viewProj) {
        glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
        glUniform3f(p.Uniform("uCameraPos"), camPos.x, camPos.y, camPos.z);
        Rgba fc = settings->fogColor;
        glUniform3f(p.Uniform("uFogColor"), fc.r, fc.g, fc.b);
        // The third component is the fog switch, 1 for on and 0 for off.
        glUniform3f(p.Uniform("uFog"), settings->fogStartDistance, settings->fogEndDistance,
                    settings->fog ? 1.0f : 0.0f);
    }

    /// Alpha blending over what is drawn, without writing depth.
    void BeginBlending() {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the target's alpha accumulates coverage: a
        // half-transparent item over alpha 0 leaves 0.5, where the colour factors would leave
        // 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended items are still tested against the opaque depth but do not hide one another. The
        // callers turn writing back on when they finish.
        glDepthMask(GL_FALSE);
    }
    // Culling stays off after this, so a pass that goes on to draw meshes must enable it again.
    void UseSpriteProgram(const Mat4& viewProj) {
        spriteProgram.Use();
        SetCommonUniforms(spriteProgram, viewProj);
        glUniform1i(spriteProgram.Uniform("uTexture"), 0);
        glDisable(GL_CULL_FACE);  // flat sprites may be seen from behind
    }
    /// Sprite instances [first, first + count) of the upload with one texture, in one call.
    void DrawSpriteRun(const Image* image, uint32_t first, uint32_t count) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures.Get(image));
        glBindVertexArray(spriteVao);
        // Has to follow the binding of spriteVao, which is where the pointers are stored.
        PointSpriteInstances(first);
        // Six vertices are the two triangles of the shared corner quad, repeated once per
        // instance.
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
        stats.drawCalls++;
    }

    // Draws `count` instances of one mesh whose items start at `first` in the item texture. Both
    // the opaque and the blended pass use it, and meshProgram must be in use.
    void DrawMeshRun(const Mesh& mesh, uint32_t first, uint32_t count) {
        GpuMesh& g = Upload(mesh);
        glBindVertexArray(g.vao);
        glUniform1i(meshProgram.Uniform("uFirstItem"), static_cast<GLint>(first));
        // A plain mesh has no item attribute in its vertices, so the per-vertex switch is off here
        // and on in DrawBatch.
        glUniform1i(meshProgram.Uniform("uItemPerVertex"), 0);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        stats.drawCalls++;
    }
    // Draws the once-used meshes of one root with a single call, and rebuilds the buffers only
    // when the mesh ids or their order differ from last time. Moving or recolouring a mesh needs
    // no rebuild, since matrices and colours live in the item texture.
    void DrawBatch(const OpaqueDraw& d) {
        GpuBatch& g = batches[d.root];
        g.lastUsed = frame;
        const OpaqueItem* items = &opaque[d.first];
        // A new entry has no vertex array and so always builds. A list of ids {7, 9} that becomes
        // {7, 9, 12} fails on size, and {9, 7} fails in the loop.
        bool same = g.vao && g.meshes.size() == d.count;
        for (uint32_t k = 0; same && k < d.count; ++k) same = g.meshes[k] == items[k].mesh->id();
        if (!same) {
            BuildBatch(g, items, d.count);
            stats.batchesBuilt++;
        }
        glBindVertexArray(g.vao);
        // Item numbers in the vertices count from 0 within the batch; the start is passed
        // separately, so the buffers stay valid when the batch moves to another place in the
        // frame.
        glUniform1i(meshProgram.Uniform("uFirstItem"), static_cast<GLint>(d.first));
        glUniform1i(meshProgram.Uniform("uItemPerVertex"), 1);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        stats.drawCalls++;
        stats.batched += static_cast<int>(d.count);
    }
    /// Puts the frame's items into the item texture (grown to fit) on its unit.
    void UploadItems() {
        const size_t texels = itemUpload.size() * kItemTexels;
        // Rounds up to whole rows: 300 items are 2400 texels, which need 3 rows. An empty frame
        // still uploads one row.
        const int rows = std::max<int>(1, static_cast<int>((texels + kItemTextureWidth - 1) / kItemTextureWidth));
        glActiveTexture(GL_TEXTURE0 + kItemTextureUnit);
        glBindTexture(GL_TEXTURE_2D, itemTexture);
        if (rows > itemTextureRows) {
            // Doubles from at least 16 rows so that growing scenes reallocate rarely: a need of 40
            // rows goes 16, 32, 64. The storage never shrinks.
            int grown = std::max(16, itemTextureRows);
            while (grown < rows) grown *= 2;
            // Reallocating discards the old contents, which is harmless because the current
            // frame's items are all uploaded below.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kItemTextureWidth, grown, 0, GL_RGBA, GL_FLOAT, nullptr);
            itemTextureRows = grown;
        }
        // Whole rows: the tail of the last one is padding.
        itemUpload.resize(static_cast<size_t>(rows) * kItemTextureWidth / kItemTexels);
        // The resize above guarantees that the vector covers the full rectangle read here; for 3
        // rows it holds 384 items.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kItemTextureWidth, rows, GL_RGBA, GL_FLOAT, itemUpload.data());
        // Leaves unit 0 active so that later texture bindings do not replace the item texture.
        glActiveTexture(GL_TEXTURE0);
    }
    // Prepares the mesh program and its item texture. The uniforms stay with the program and the
    // texture stays on its unit, which DrawBlended relies on when it returns to this program.
    void UseMeshProgram(const Mat4& viewProj) {
        meshProgram.Use();
        SetCommonUniforms(meshProgram, viewProj);
        glUniform1i(meshProgram.Uniform("uItems"), kItemTextureUnit);
        glActiveTexture(GL_TEXTURE0 + kItemTextureUnit);
        glBindTexture(GL_TEXTURE_2D, itemTexture);
        glActiveTexture(GL_TEXTURE0);
    }

    void DrawScene(World& world, Camera& cam, int w, int h);
    /// Takes the camera's placement and culling mask; returns its view-projection matrix.
    Mat4 UseCamera(Camera& cam, int w, int h);
    void CollectScene(World& world);
    /// Sorts the frame's items into draw order and uploads their instances.
    void OrderAndUpload();
    void DrawOpaque(World& world, const Mat4& viewProj);
    /// Every blob shadow of the frame in one instanced draw, on the floors just drawn.
    void DrawShadows(const Mat4& viewProj);
    void DrawBlended(const Mat4& viewProj);
    void EvictUnused();
};

// Makes no GL calls; GL objects are created in Init, so the object can exist before there is a
// context.
SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
// Frees GL objects when initialised, so the context must still be current at that point.
SceneRenderer::~SceneRenderer() { Shutdown(); }
bool SceneRenderer::ready() const { return impl_->ready; }
const RenderStats& SceneRenderer::stats() const { return impl_->stats; }

// Builds the programs and the fixed GL objects. A repeated call after success does nothing, and
// `ready` is set last, so a failed call leaves the renderer refusing to draw.
bool SceneRenderer::Init(std::string& error) {
    Impl& r = *impl_;
    if (r.ready) return true;
    if (!r.meshProgram.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
    if (!r.spriteProgram.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, error)) return false;
    if (!r.ui.Init(error)) return false;
    glGenTextures(1, &r.itemTexture);
    glBindTexture(GL_TEXTURE_2D, r.itemTexture);
    // The texels are data and must not be blended with their neighbours. The default minifying
    // filter also expects mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Forces UploadItems to allocate storage for the new texture name, also when Init follows a
    // Shutdown.
    r.itemTextureRows = 0;
    glGenBuffers(1, &r.spriteInstanceVbo);
    glGenBuffers(1, &r.spriteCornerVbo);
    glGenVertexArrays(1, &r.spriteVao);
    glBindVertexArray(r.spriteVao);
    // Two counter-clockwise triangles forming a unit square around the origin, so a sprite's
    // centre is its middle.
    const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, r.spriteCornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Attributes 1 to 5 advance once per instance, not per vertex. Their pointers are left to
    // PointSpriteInstances, which sets them for each run.
    for (GLuint a = 1; a <= 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    r.blob = MakeBlob();
    r.ready = true;
    return true;
}

// Releases what Init and later frames created. The early return makes it harmless to call before
// Init, or twice, as happens when the destructor follows an explicit call.
void SceneRenderer::Shutdown() {
    Impl& r = *impl_;
    if (!r.ready) return;
    auto all = [](const auto&) { return true; };
    FreeWhere(r.meshes, all);
    FreeWhere(r.batches, all);
    glDeleteTextures(1, &r.itemTexture);
    GLuint buffers[2] = {r.spriteInstanceVbo, r.spriteCornerVbo};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &r.spriteVao);
    // The off-screen target exists only once a picture has been requested.
    if (r.fbo) {
        GLuint fbos[2] = {r.fbo, r.resolveFbo};
        GLuint targets[3] = {r.fboColor, r.fboDepth, r.resolveColor};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(3, targets);
        // Zero makes RenderToImage create the target again, even for a picture of the same size.
        r.fbo = r.resolveFbo = 0;
    }
    r.textures.Release();
    r.ui.Release();
    r.meshProgram.Release();
    r.spriteProgram.Release();
    r.ready = false;
}

void SceneRenderer::Impl::EvictUnused() {
    // Checked every 120 frames, so an entry can outlive the 600-frame limit: one last used in
    // frame 100 survives the check at 600 and is freed at 720.
    auto unused = [this](const auto& g) { return frame - g.lastUsed > 600; };
    FreeWhere(meshes, unused);
    FreeWhere(batches, unused);
}

// One frame of the scene from a camera: collect what is drawn, order it, upload the instances,
// then draw the opaque meshes and the blended runs back to front.
void SceneRenderer::Impl::DrawScene(World& world, Camera& cam, int w, int h) {
    settings = &RenderSettings::Of(world);
    // Must precede CollectScene, which needs the camera's mask for layers, its axes for billboards
    // and particles, and its position for depths.
    Mat4 viewProj = UseCamera(cam, w, h);
    CollectScene(world);
    OrderAndUpload();
    // Opaque meshes come first because they write the depth that shadows and blended items are
    // tested against. Shadows follow, so that blended items are laid over them.
    DrawOpaque(world, viewProj);
    DrawShadows(viewProj);
    DrawBlended(viewProj);
    glBindVertexArray(0);
}

Mat4 SceneRenderer::Impl::UseCamera(Camera& cam, int w, int h) {
    Quat q = cam.transform().rotation();
    camPos = cam.transform().position();
    camForward = q * Vec3::Forward();
    camRight = q * Vec3::Right();
    camUp = q * Vec3::Up();
    cullingMask = cam.cullingMask;
    // The target size is set only while the projection is read and goes back to 0 x 0 afterwards.
    cam.SetTargetSize(w, h);
    Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    cam.SetTargetSize(0, 0);
    return viewProj;
}

void SceneRenderer::Impl::CollectScene(World& world) {
    // clear() keeps the vectors' capacity, so a steady scene soon stops allocating.
    opaque.clear();
    blended.clear();
    blendedMeshes.clear();
    sprites.clear();
    shadows.clear();
    for (SceneObject* root : world.roots()) {
        // Recorded in each opaque item collected below, so that OrderAndUpload can group batches
        // by root.
        collectRoot = root->id();
        Collect(*root, Mat4::Identity());
    }
}

void SceneRenderer::Impl::OrderAndUpload() {
    // Opaque: a mesh that several renderers draw is drawn instanced, one call per mesh; meshes
    // drawn once (level geometry, a character's parts, pieces) go into their root's batch, one
    // call per root, in the order they were collected.
    meshUses.clear();
    // Counts only what this camera collected, so a mesh can be batched in one view and instanced
    // in another.
    for (const OpaqueItem& o : opaque) meshUses[o.mesh->id()]++;
    for (OpaqueItem& o : opaque) o.batched = meshUses[o.mesh->id()] == 1;
    // Puts instanced items first, grouped by mesh id, then batched ones, grouped by root id.
    // Stability keeps collection order within a root, so an unchanged scene gives DrawBatch the
    // same id list and avoids a rebuild.
    std::stable_sort(opaque.begin(), opaque.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
        if (a.batched != b.batched) return !a.batched;
        return a.batched ? a.root < b.root : a.mesh->id() < b.mesh->id();
    });
    itemUpload.clear();
    opaqueDraws.clear();
    // Merges neighbours into draws. Mesh 5 used twice, plus meshes 6 and 7 used once under one
    // root, become an instanced draw with first 0, count 2 and a batch with first 2, count 2.
    for (uint32_t i = 0; i < opaque.size(); ++i) {
        const OpaqueItem& o = opaque[i];
        itemUpload.push_back(o.item);
        // Null marks a batch, so two batch items compare equal here and are then told apart by
        // root.
        const Mesh* mesh = o.batched ? nullptr : o.mesh;
        if (!opaqueDraws.empty() && opaqueDraws.back().mesh == mesh && (mesh || opaqueDraws.back().root == o.root))
            opaqueDraws.back().count++;
        else opaqueDraws.push_back({mesh, o.root, i, 1});
    }
    // Blended: back to front; consecutive items of one mesh or texture form one run.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const BlendedItem& a, const BlendedItem& b) { return a.depth > b.depth; });
    spriteUpload.clear();
    runs.clear();
    // Walks the items from far to near and copies each instance into its upload list in that
    // order. Sprites with one image at depths 9, 7 and 3, with a mesh at 5, give three runs: two
    // sprites, the mesh, one sprite.
    for (const BlendedItem& b : blended) {
        uint32_t slot;
        if (b.sprite) {
            spriteUpload.push_back(sprites[b.index]);
            slot = static_cast<uint32_t>(spriteUpload.size() - 1);
        } else {
            itemUpload.push_back(blendedMeshes[b.index]);
            // Blended meshes follow the opaque items in the same texture: after 10 opaque items
            // the first one gets slot 10.
            slot = static_cast<uint32_t>(itemUpload.size() - 1);
        }
        if (!runs.empty() && runs.back().sprite == b.sprite && runs.back().resource == b.resource &&
            runs.back().first + runs.back().count == slot)
            runs.back().count++;
        else runs.push_back({b.sprite, b.resource, slot, 1});
    }
    // Shadows go behind the sorted sprites in the same buffer, so one upload serves both passes.
    shadowFirst = static_cast<uint32_t>(spriteUpload.size());
    spriteUpload.insert(spriteUpload.end(), shadows.begin(), shadows.end());

    // Must wait until the blended meshes have been appended above.
    UploadItems();
    glBindBuffer(GL_ARRAY_BUFFER, spriteInstanceVbo);
    // Fresh storage is specified each frame, so the driver need not wait for draws still reading
    // the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteUpload.size() * sizeof(SpriteInstance)),
                 spriteUpload.data(), GL_STREAM_DRAW);
}

// Draws the instanced meshes and batches with depth writing on. It also sets the light, ambient,
// camera and fog uniforms that the blended meshes reuse, so it has to run even when there are no
// opaque items.
void SceneRenderer::Impl::DrawOpaque(World& world, const Mat4& viewProj) {
    Vec3 lightDir = settings->sunDirection.Normalized();
    Rgba lightColor = settings->sunColor;
    // A Light found in the world replaces both the direction and the colour of the default sun;
    // its intensity is multiplied into the colour here.
    if (Light* l = Light::Find(world)) {
        lightDir = l->transform().forward();
        lightColor = l->color * l->intensity;
    }

    // The state is set in full because earlier drawing, such as the UI or the caller's own, may
    // have left it different.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    UseMeshProgram(viewProj);
    glUniform3f(meshProgram.Uniform("uLightDir"), lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(meshProgram.Uniform("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
    Rgba amb = settings->ambientLight;
    glUniform3f(meshProgram.Uniform("uAmbient"), amb.r, amb.g, amb.b);
    // Tells the shader which pass is running; DrawBlended sets it to 0.
    glUniform1f(meshProgram.Uniform("uOpaque"), 1.0f);
    for (const OpaqueDraw& d : opaqueDraws) {
        if (d.mesh) DrawMeshRun(*d.mesh, d.first, d.count);
        else DrawBatch(d);
    }
    stats.opaque = static_cast<int>(opaque.size());
}

void SceneRenderer::Impl::DrawShadows(const Mat4& viewProj) {
    // Written before the early return; the depth test itself carries over from DrawOpaque.
    stats.shadows = static_cast<int>(shadows.size());
    if (shadows.empty()) return;
    BeginBlending();
    UseSpriteProgram(viewProj);
    // One call is enough because all shadows share the blob image and lie next to each other from
    // shadowFirst on.
    DrawSpriteRun(blob.get(), shadowFirst, static_cast<uint32_t>(shadows.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::Impl::DrawBlended(const Mat4& viewProj) {
    // Counts items, while drawCalls grows by one per run.
    stats.blended = static_cast<int>(blended.size());
    if (runs.empty()) return;
    BeginBlending();
    // Tracks the program so that neighbouring runs of the same kind do not set it up again. It
    // starts as null because the program left by the earlier passes is not set up for blending.
    const GlProgram* current = nullptr;
    for (const Run& run : runs) {
        if (run.sprite) {
            if (current != &spriteProgram) {
                current = &spriteProgram;
                UseSpriteProgram(viewProj);
            }
            DrawSpriteRun(static_cast<const Image*>(run.resource), run.first, run.count);
        } else {
            if (current != &meshProgram) {
                current = &meshProgram;
                // Camera, fog and light values are still in the program from DrawOpaque, so only
                // the differences are set.
                meshProgram.Use();
                glUniform1f(meshProgram.Uniform("uOpaque"), 0.0f);
                // A sprite run or the shadow pass may have switched culling off.
                glEnable(GL_CULL_FACE);
            }
            DrawMeshRun(*static_cast<const Mesh*>(run.resource), run.first, run.count);
        }
    }
    // Depth writing must come back on, since glClear obeys the mask as well.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws one frame into the framebuffer that is currently bound. When the renderer is not ready or
// the size is not positive, it returns before touching the statistics, which then still describe
// the previous frame.
void SceneRenderer::Render(World& world, Camera* camera, int width, int height, const UiDrawList* ui) {
    Impl& r = *impl_;
    if (!r.ready || width <= 0 || height <= 0) return;
    r.frame++;
    r.stats = {};
    r.textures.NextFrame();
    // Runs before anything is collected, so it cannot free buffers that this frame has already
    // looked up.
    if (r.frame % 120 == 0) r.EvictUnused();

    glViewport(0, 0, width, height);
    // Without this a depth mask left off by other code would make the depth clear do nothing.
    glDepthMask(GL_TRUE);
    Rgba bg = camera ? camera->backgroundColor : Rgba::Black();
    // No camera means a clear to black with at most the UI on top. A camera with neither of these
    // two flags clears nothing and draws over what is there.
    if (!camera || camera->clearFlags == Camera::ClearFlags::SolidColor) {
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera->clearFlags == Camera::ClearFlags::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (camera) r.DrawScene(world, *camera, width, height);
    // Drawn last, over the scene, and added to the same draw call count.
    if (ui) {
        r.stats.drawCalls += r.ui.Draw(*ui, width, height, r.textures);
        r.stats.uiTriangles = static_cast<int>(ui->indices.size() / 3);
    }
}

// Renders into a multisampled target, resolves it into a single-sampled one and reads that back
// with the top row first. It goes through Render, so it counts as a frame and overwrites the
// statistics.
std::shared_ptr<Image> SceneRenderer::RenderToImage(World& world, Camera* camera, int width, int height,
                                                    const UiDrawList* ui, std::string& error) {
    Impl& r = *impl_;
    if (!r.ready) {
        error = "the renderer is not initialised";
        return nullptr;
    }
    GLint maxSize = 0, maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    // The picture has to fit both the renderbuffer and the viewport limits, so the smallest of
    // them applies to each side.
    int limit = std::min<int>(maxSize, std::min(maxViewport[0], maxViewport[1]));
    if (width <= 0 || height <= 0 || width > limit || height > limit) {
        error = "off-screen size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1.." +
                std::to_string(limit);
        return nullptr;
    }
    // Storage is made again only when the size changes; repeated pictures of one size reuse it.
    if (!r.fbo || r.fboW != width || r.fboH != height) {
        if (!r.fbo) {
            glGenFramebuffers(1, &r.fbo);
            glGenFramebuffers(1, &r.resolveFbo);
            glGenRenderbuffers(1, &r.fboColor);
            glGenRenderbuffers(1, &r.fboDepth);
            glGenRenderbuffers(1, &r.resolveColor);
        }
        // Smooth edges as the window draws them: four samples where the driver has them.
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Zero is a valid count and gives ordinary single-sampled storage. Colour and depth must
        // use the same count for the framebuffer to be complete.
        const GLsizei samples = std::clamp<GLint>(maxSamples, 0, kPictureSamples);
        glBindRenderbuffer(GL_RENDERBUFFER, r.fboColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, r.fboDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, r.resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, r.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, r.fboColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, r.fboDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, r.resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, r.resolveColor);
        r.fboW = width;
        r.fboH = height;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, r.resolveFbo);
    // Both targets are checked before drawing, and the multisampled one is left bound because
    // Render draws into whatever is bound.
    const bool resolveReady = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, r.fbo);
    if (!resolveReady || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        error = "the off-screen target could not be made";
        return nullptr;
    }
    Render(world, camera, width, height, ui);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.resolveFbo);
    // The copy averages the samples of each pixel. Source and destination rectangles must have the
    // same size when the source is multisampled.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, r.resolveFbo);
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows are packed without padding, matching the size of `raw`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL rows start at the bottom; images start at the top.
    std::vector<uint8_t> flipped(raw.size());
    size_t row = static_cast<size_t>(width) * 4;
    // With a height of 3, image rows 0, 1 and 2 come from GL rows 2, 1 and 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<size_t>(height - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
    return Image::FromPixels(width, height, std::move(flipped));
}
