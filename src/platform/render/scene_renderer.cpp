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

struct MeshInstance {
    float model[16];
    Rgba color;
    Rgba emission;
};
struct SpriteInstance {
    Vec3 center, axisX, axisY;
    Rgba color;
    float uv[4];
};
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t lastUsed = 0;
};
struct OpaqueItem {
    const Mesh* mesh;
    MeshInstance instance;
};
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
    uint32_t first, count;
};

Vec3 Column(const Mat4& m, int c) { return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]}; }

// A white disc whose alpha is full in the middle and falls smoothly to nothing at the rim.
std::shared_ptr<Image> MakeBlob() {
    constexpr int kSize = 64;
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                  v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            float r = std::sqrt(u * u + v * v);
            float t = Mathf::Clamp01((1 - r) / 0.75f);  // 0 at the rim, 1 from a quarter of the way in
            float a = t * t * (3 - 2 * t);
            uint8_t* p = &px[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return Image::FromPixels(kSize, kSize, std::move(px));
}
}  // namespace

struct SceneRenderer::Impl {
    GlProgram meshProgram, spriteProgram;
    UiPass ui;
    TextureCache textures;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    GLuint meshInstanceVbo = 0, spriteVao = 0, spriteCornerVbo = 0, spriteInstanceVbo = 0;
    // The off-screen target: drawn multisampled into `fbo`, resolved into `resolveFbo` for
    // reading (a multisampled buffer cannot be read back directly).
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;
    int fboW = 0, fboH = 0;
    uint64_t frame = 0;
    bool ready = false;
    RenderStats stats;

    // Per frame, kept to reuse their memory.
    std::vector<OpaqueItem> opaque;
    std::vector<BlendedItem> blended;
    std::vector<MeshInstance> blendedMeshes, meshUpload;
    std::vector<SpriteInstance> sprites, spriteUpload, shadows;
    std::vector<Run> runs;
    uint32_t shadowFirst = 0;  // index of the first shadow in the uploaded sprite instances
    // The soft disc every blob shadow is drawn with (white; the instance colour darkens it).
    std::shared_ptr<Image> blob;
    // The camera of the frame being collected, and the lighting and fog of its world.
    Vec3 camPos, camForward, camRight, camUp;
    const RenderSettings* settings = nullptr;
    int cullingMask = -1;

    GpuMesh& Upload(const Mesh& m) {
        GpuMesh& g = meshes[m.id()];
        g.lastUsed = frame;
        if (g.vao) return g;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        for (GLuint a = 4; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(m.indices.size());
        return g;
    }

    // Points the instance attributes of the bound vertex array at instance `first`.
    void PointMeshInstances(uint32_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, meshInstanceVbo);
        const GLsizei stride = sizeof(MeshInstance);
        size_t base = static_cast<size_t>(first) * sizeof(MeshInstance);
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 16 * i));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, emission)));
    }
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

    float Depth(Vec3 p) const { return Vec3::Dot(p - camPos, camForward); }

    void AddSprite(const Sprite& s, Vec3 center, Vec3 ax, Vec3 ay, Rgba color) {
        if (color.a <= 0 || !s.image) return;
        sprites.push_back({center, ax, ay, color, {s.u0, s.v0, s.u1, s.v1}});
        blended.push_back({Depth(center), true, s.image.get(), static_cast<uint32_t>(sprites.size() - 1)});
    }

    void AddMesh(MeshRenderer& mr, const Mat4& m) {
        const Mesh* mesh = mr.mesh().get();
        if (!mesh || mesh->indices.empty()) return;
        const Material* mat = mr.drawnMaterial();
        MeshInstance inst;
        std::copy(std::begin(m.m), std::end(m.m), inst.model);
        inst.color = mat ? mat->color() : Rgba::White();
        inst.emission = mat ? mat->emission() : Rgba::Black();
        if (mat && mat->drawsBlended()) {
            if (inst.color.a <= 0) return;
            Vec3 center = m.TransformPoint((mesh->boundsMin() + mesh->boundsMax()) * 0.5f);
            blendedMeshes.push_back(inst);
            blended.push_back({Depth(center), false, mesh, static_cast<uint32_t>(blendedMeshes.size() - 1)});
        } else {
            opaque.push_back({mesh, inst});
        }
    }

    void AddSpriteRenderer(SpriteRenderer& sr, const Mat4& m) {
        const Sprite* s = sr.sprite().get();
        if (!s) return;
        Vec3 cx = Column(m, 0), cy = Column(m, 1);
        Vec3 ax, ay;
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
        if (!bs.Place(p)) return;
        // Two axes across the floor, each a diameter long.
        Vec3 across = Vec3::Cross(p.normal, std::fabs(p.normal.z) < 0.9f ? Vec3::Forward() : Vec3::Right());
        across = across.Normalized();
        Vec3 along = Vec3::Cross(across, p.normal).Normalized();
        float d = 2 * p.radius;
        shadows.push_back({p.centre, across * d, along * d, Rgba{0.03f, 0.03f, 0.08f, p.opacity}, {0, 0, 1, 1}});
    }

    void AddParticles(ParticleSystem& ps) {
        if (ps.particles().empty()) return;
        const Sprite* s = ps.sprite().get();
        if (!s) return;
        for (const auto& p : ps.particles()) {
            float size = ps.SizeOf(p);
            float a = p.rotation * Mathf::Deg2Rad;
            float ca = std::cos(a), sa = std::sin(a);
            Vec3 ax = (camRight * ca + camUp * sa) * size;
            Vec3 ay = (camUp * ca - camRight * sa) * size;
            AddSprite(*s, p.position, ax, ay, ps.ColorOf(p));
        }
    }

    // Depth first from `o`: what its active objects on the camera's layers draw, in world space.
    void Collect(SceneObject& o, const Mat4& parent) {
        if (!o.activeInHierarchy()) return;
        const Transform& t = o.transform;
        Mat4 m = parent * Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
        if (cullingMask & (1 << o.layer())) {
            for (auto& c : o.components()) {
                if (!c->enabled()) continue;
                if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) AddMesh(*mr, m);
                else if (auto* sr = dynamic_cast<SpriteRenderer*>(c.get())) AddSpriteRenderer(*sr, m);
                else if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) AddParticles(*ps);
                else if (auto* bs = dynamic_cast<BlobShadow*>(c.get())) AddShadow(*bs);
            }
        }
        for (SceneObject* child : o.children()) Collect(*child, m);
    }

    void SetCommonUniforms(const GlProgram& p, const Mat4& viewProj) {
        glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
        glUniform3f(p.Uniform("uCameraPos"), camPos.x, camPos.y, camPos.z);
        Rgba fc = settings->fogColor;
        glUniform3f(p.Uniform("uFogColor"), fc.r, fc.g, fc.b);
        glUniform3f(p.Uniform("uFog"), settings->fogStartDistance, settings->fogEndDistance,
                    settings->fog ? 1.0f : 0.0f);
    }

    /// Alpha blending over what is drawn, without writing depth.
    void BeginBlending() {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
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
        PointSpriteInstances(first);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
        stats.drawCalls++;
    }

    void DrawMeshRun(const Mesh& mesh, uint32_t first, uint32_t count) {
        GpuMesh& g = Upload(mesh);
        glBindVertexArray(g.vao);
        PointMeshInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        stats.drawCalls++;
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

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() { Shutdown(); }
bool SceneRenderer::ready() const { return impl_->ready; }
const RenderStats& SceneRenderer::stats() const { return impl_->stats; }

bool SceneRenderer::Init(std::string& error) {
    Impl& r = *impl_;
    if (r.ready) return true;
    if (!r.meshProgram.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
    if (!r.spriteProgram.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, error)) return false;
    if (!r.ui.Init(error)) return false;
    glGenBuffers(1, &r.meshInstanceVbo);
    glGenBuffers(1, &r.spriteInstanceVbo);
    glGenBuffers(1, &r.spriteCornerVbo);
    glGenVertexArrays(1, &r.spriteVao);
    glBindVertexArray(r.spriteVao);
    const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, r.spriteCornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (GLuint a = 1; a <= 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    r.blob = MakeBlob();
    r.ready = true;
    return true;
}

void SceneRenderer::Shutdown() {
    Impl& r = *impl_;
    if (!r.ready) return;
    for (auto& [id, g] : r.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    r.meshes.clear();
    GLuint buffers[3] = {r.meshInstanceVbo, r.spriteInstanceVbo, r.spriteCornerVbo};
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &r.spriteVao);
    if (r.fbo) {
        GLuint fbos[2] = {r.fbo, r.resolveFbo};
        GLuint targets[3] = {r.fboColor, r.fboDepth, r.resolveColor};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(3, targets);
        r.fbo = r.resolveFbo = 0;
    }
    r.textures.Release();
    r.ui.Release();
    r.meshProgram.Release();
    r.spriteProgram.Release();
    r.ready = false;
}

void SceneRenderer::Impl::EvictUnused() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > 600) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// One frame of the scene from a camera: collect what is drawn, order it, upload the instances,
// then draw the opaque meshes and the blended runs back to front.
void SceneRenderer::Impl::DrawScene(World& world, Camera& cam, int w, int h) {
    settings = &RenderSettings::Of(world);
    Mat4 viewProj = UseCamera(cam, w, h);
    CollectScene(world);
    OrderAndUpload();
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
    cam.SetTargetSize(w, h);
    Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    cam.SetTargetSize(0, 0);
    return viewProj;
}

void SceneRenderer::Impl::CollectScene(World& world) {
    opaque.clear();
    blended.clear();
    blendedMeshes.clear();
    sprites.clear();
    shadows.clear();
    for (SceneObject* root : world.roots()) Collect(*root, Mat4::Identity());
}

void SceneRenderer::Impl::OrderAndUpload() {
    // Opaque: sorted by mesh so each mesh is one instanced draw.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const OpaqueItem& a, const OpaqueItem& b) { return a.mesh->id() < b.mesh->id(); });
    meshUpload.clear();
    for (auto& o : opaque) meshUpload.push_back(o.instance);
    // Blended: back to front; consecutive items of one mesh or texture form one run.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const BlendedItem& a, const BlendedItem& b) { return a.depth > b.depth; });
    spriteUpload.clear();
    runs.clear();
    for (const BlendedItem& b : blended) {
        uint32_t slot;
        if (b.sprite) {
            spriteUpload.push_back(sprites[b.index]);
            slot = static_cast<uint32_t>(spriteUpload.size() - 1);
        } else {
            meshUpload.push_back(blendedMeshes[b.index]);
            slot = static_cast<uint32_t>(meshUpload.size() - 1);
        }
        if (!runs.empty() && runs.back().sprite == b.sprite && runs.back().resource == b.resource &&
            runs.back().first + runs.back().count == slot)
            runs.back().count++;
        else runs.push_back({b.sprite, b.resource, slot, 1});
    }
    shadowFirst = static_cast<uint32_t>(spriteUpload.size());
    spriteUpload.insert(spriteUpload.end(), shadows.begin(), shadows.end());

    glBindBuffer(GL_ARRAY_BUFFER, meshInstanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshUpload.size() * sizeof(MeshInstance)), meshUpload.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, spriteInstanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteUpload.size() * sizeof(SpriteInstance)),
                 spriteUpload.data(), GL_STREAM_DRAW);
}

void SceneRenderer::Impl::DrawOpaque(World& world, const Mat4& viewProj) {
    Vec3 lightDir = settings->sunDirection.Normalized();
    Rgba lightColor = settings->sunColor;
    if (Light* l = Light::Find(world)) {
        lightDir = l->transform().forward();
        lightColor = l->color * l->intensity;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    meshProgram.Use();
    SetCommonUniforms(meshProgram, viewProj);
    glUniform3f(meshProgram.Uniform("uLightDir"), lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(meshProgram.Uniform("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
    Rgba amb = settings->ambientLight;
    glUniform3f(meshProgram.Uniform("uAmbient"), amb.r, amb.g, amb.b);
    glUniform1f(meshProgram.Uniform("uOpaque"), 1.0f);
    for (size_t i = 0; i < opaque.size();) {
        size_t j = i;
        while (j < opaque.size() && opaque[j].mesh == opaque[i].mesh) ++j;
        DrawMeshRun(*opaque[i].mesh, static_cast<uint32_t>(i), static_cast<uint32_t>(j - i));
        i = j;
    }
    stats.opaque = static_cast<int>(opaque.size());
}

void SceneRenderer::Impl::DrawShadows(const Mat4& viewProj) {
    stats.shadows = static_cast<int>(shadows.size());
    if (shadows.empty()) return;
    BeginBlending();
    UseSpriteProgram(viewProj);
    DrawSpriteRun(blob.get(), shadowFirst, static_cast<uint32_t>(shadows.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::Impl::DrawBlended(const Mat4& viewProj) {
    stats.blended = static_cast<int>(blended.size());
    if (runs.empty()) return;
    BeginBlending();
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
                meshProgram.Use();
                glUniform1f(meshProgram.Uniform("uOpaque"), 0.0f);
                glEnable(GL_CULL_FACE);
            }
            DrawMeshRun(*static_cast<const Mesh*>(run.resource), run.first, run.count);
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::Render(World& world, Camera* camera, int width, int height, const UiDrawList* ui) {
    Impl& r = *impl_;
    if (!r.ready || width <= 0 || height <= 0) return;
    r.frame++;
    r.stats = {};
    r.textures.NextFrame();
    if (r.frame % 120 == 0) r.EvictUnused();

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    Rgba bg = camera ? camera->backgroundColor : Rgba::Black();
    if (!camera || camera->clearFlags == Camera::ClearFlags::SolidColor) {
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera->clearFlags == Camera::ClearFlags::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (camera) r.DrawScene(world, *camera, width, height);
    if (ui) {
        r.stats.drawCalls += r.ui.Draw(*ui, width, height, r.textures);
        r.stats.uiTriangles = static_cast<int>(ui->indices.size() / 3);
    }
}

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
    int limit = std::min<int>(maxSize, std::min(maxViewport[0], maxViewport[1]));
    if (width <= 0 || height <= 0 || width > limit || height > limit) {
        error = "off-screen size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1.." +
                std::to_string(limit);
        return nullptr;
    }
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
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, r.resolveFbo);
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL rows start at the bottom; images start at the top.
    std::vector<uint8_t> flipped(raw.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<size_t>(height - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
    return Image::FromPixels(width, height, std::move(flipped));
}
