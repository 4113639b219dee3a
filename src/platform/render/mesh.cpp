#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "anim/base/mathf.h"
#include "anim/base/quat.h"
#include "platform/core/type_registry.h"

namespace {
constexpr int kSegments = 24;  // around round shapes
constexpr int kRings = 12;     // from pole to pole of a sphere

struct Builder {
    Mesh& mesh;
    const MeshPart& part;
    Quat rot;

    uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        mesh.vertices.push_back({part.center + rot * p, (rot * n).Normalized(), uv, part.color});
        return static_cast<uint32_t>(mesh.vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }

    // A flat face: centre, two half-axes, normal.
    void Face(Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
        uint32_t a = Vertex(c - u - v, n, {0, 1}), b = Vertex(c + u - v, n, {1, 1});
        uint32_t d = Vertex(c + u + v, n, {1, 0}), e = Vertex(c - u + v, n, {0, 0});
        Quad(a, b, d, e);
    }

    void Box(Vec3 h) {
        Face({h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});
        Face({-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {-1, 0, 0});
        Face({0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
        Face({0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, -1, 0});
        Face({0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
        Face({0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
    }

    // A surface of revolution about y: rings of (radius as a fraction of rx/rz, y, radial and
    // vertical parts of the normal before the radial part is divided by rx/rz).
    struct Ring {
        float r, y, nr, ny;
    };
    void Revolve(const std::vector<Ring>& rings, float rx, float rz) {
        uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        for (size_t i = 0; i < rings.size(); ++i)
            for (int s = 0; s <= kSegments; ++s) {
                float a = 2 * Mathf::PI * static_cast<float>(s) / kSegments;
                float cx = std::cos(a), sz = std::sin(a);
                Vec3 p{cx * rings[i].r * rx, rings[i].y, sz * rings[i].r * rz};
                // Ellipse normals: divide the radial part by the radii.
                Vec3 n{cx * rings[i].nr / std::max(rx, 1e-4f), rings[i].ny, sz * rings[i].nr / std::max(rz, 1e-4f)};
                Vertex(
                    p, n.Normalized(),
                    {static_cast<float>(s) / kSegments, static_cast<float>(i) / static_cast<float>(rings.size() - 1)});
            }
        uint32_t row = kSegments + 1;
        for (uint32_t i = 0; i + 1 < rings.size(); ++i)
            for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
                uint32_t a = base + i * row + s;
                Quad(a, a + 1, a + row + 1, a + row);
            }
    }
    void Disc(float y, float rx, float rz, float ny) {
        uint32_t c = Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (int s = 0; s <= kSegments; ++s) {
            float a = 2 * Mathf::PI * static_cast<float>(s) / kSegments;
            Vertex({std::cos(a) * rx, y, std::sin(a) * rz}, {0, ny, 0},
                   {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) Tri(c, first + s, first + s + 1);
    }

    void Sphere(Vec3 h) {
        std::vector<Ring> rings;
        for (int i = 0; i <= kRings; ++i) {
            float t = Mathf::PI * static_cast<float>(i) / kRings;  // 0 at the top
            float r = std::sin(t), y = std::cos(t);
            rings.push_back({r, y * h.y, r, y / std::max(h.y, 1e-4f)});
        }
        std::reverse(rings.begin(), rings.end());
        Revolve(rings, h.x, h.z);
    }
    void Capsule(Vec3 h) {
        float r = std::min(h.x, h.z);
        float half = std::max(h.y - r, 0.0f);  // half length of the straight part
        std::vector<Ring> rings;
        for (int i = 0; i <= kRings / 2; ++i) {  // bottom cap, from the pole up
            float t = Mathf::PI * 0.5f * static_cast<float>(i) / (kRings / 2);
            rings.push_back(
                {std::sin(t) * r / std::max(h.x, 1e-4f), -half - std::cos(t) * r, std::sin(t) * r, -std::cos(t)});
        }
        for (int i = 0; i <= kRings / 2; ++i) {  // top cap, from the equator up
            float t = Mathf::PI * 0.5f * static_cast<float>(i) / (kRings / 2);
            rings.push_back(
                {std::cos(t) * r / std::max(h.x, 1e-4f), half + std::sin(t) * r, std::cos(t) * r, std::sin(t)});
        }
        Revolve(rings, h.x, h.z);
    }
    void Cylinder(Vec3 h) {
        Revolve({{1, -h.y, 1, 0}, {1, h.y, 1, 0}}, h.x, h.z);
        Disc(h.y, h.x, h.z, 1);
        Disc(-h.y, h.x, h.z, -1);
    }
    // A ring: the tube's centre line runs at (x, z) half-size less the tube radius, which is the
    // half height; a halo 0.5 m across and 0.06 m thick is size (0.5, 0.06, 0.5).
    void Torus(Vec3 h) {
        const float tube = h.y;
        const float rx = std::max(h.x - tube, 1e-4f), rz = std::max(h.z - tube, 1e-4f);
        std::vector<Ring> rings;
        for (int i = 0; i <= kRings; ++i) {
            float phi = 2 * Mathf::PI * static_cast<float>(i) / kRings;  // around the tube, from the outside
            float c = std::cos(phi), s = std::sin(phi);
            // Radius as a fraction of the centre line; the radial normal part is scaled back up
            // by the division Revolve makes.
            rings.push_back({1 + tube * c / rx, tube * s, c * rx, s});
        }
        Revolve(rings, rx, rz);
    }
    // The upper half of an ellipsoid standing on a flat base: the base at the bottom of the box,
    // the top at its top (a helmet, a chef's hat's puff).
    void Dome(Vec3 h) {
        const float height = 2 * h.y;
        std::vector<Ring> rings;
        for (int i = 0; i <= kRings / 2; ++i) {
            float t = Mathf::PI * 0.5f * static_cast<float>(i) / (kRings / 2);  // 0 at the rim
            float r = std::cos(t), y = std::sin(t);
            rings.push_back({r, -h.y + y * height, r, y / std::max(height, 1e-4f)});
        }
        Revolve(rings, h.x, h.z);
        Disc(-h.y, h.x, h.z, -1);
    }
    void Cone(Vec3 h) {
        // Slanted normals: the side rises 2h.y over the radius.
        float radius = std::max(h.x, h.z);
        float slope = radius / std::max(2 * h.y, 1e-4f);
        Revolve({{1, -h.y, radius, slope}, {0.0f, h.y, radius, slope}}, h.x, h.z);
        Disc(-h.y, h.x, h.z, -1);
    }
};
}  // namespace

uint64_t Mesh::NextId() {
    static uint64_t next = 1;
    return next++;
}

const std::vector<std::string>& Mesh::ShapeNames() {
    static const std::vector<std::string> names{"box",   "sphere", "capsule", "cylinder", "cone",
                                                "torus", "dome",   "plane",   "quad"};
    return names;
}

bool Mesh::IsShape(const std::string& s) {
    const auto& names = ShapeNames();
    return std::find(names.begin(), names.end(), s) != names.end();
}

void Mesh::AddPart(const MeshPart& part) {
    Builder b{*this, part, Quat::Euler(part.rotation)};
    Vec3 h = part.size * 0.5f;
    if (part.shape == "box") b.Box(h);
    else if (part.shape == "sphere") b.Sphere(h);
    else if (part.shape == "capsule") b.Capsule(h);
    else if (part.shape == "cylinder") b.Cylinder(h);
    else if (part.shape == "cone") b.Cone(h);
    else if (part.shape == "torus") b.Torus(h);
    else if (part.shape == "dome") b.Dome(h);
    else if (part.shape == "plane") b.Face({}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
    else if (part.shape == "quad") b.Face({}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
}

void Mesh::Finish() {
    // Front faces are counter-clockwise on screen; with x right, y up and z into the screen
    // that is a triangle whose cross product points away from its outside.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const MeshVertex& a = vertices[indices[i]];
        const MeshVertex& b = vertices[indices[i + 1]];
        const MeshVertex& c = vertices[indices[i + 2]];
        Vec3 cross = Vec3::Cross(b.position - a.position, c.position - a.position);
        if (Vec3::Dot(cross, a.normal + b.normal + c.normal) > 0) std::swap(indices[i + 1], indices[i + 2]);
    }
    if (vertices.empty()) {
        min_ = max_ = {};
        return;
    }
    min_ = max_ = vertices[0].position;
    for (auto& v : vertices) {
        min_ = {std::min(min_.x, v.position.x), std::min(min_.y, v.position.y), std::min(min_.z, v.position.z)};
        max_ = {std::max(max_.x, v.position.x), std::max(max_.y, v.position.y), std::max(max_.z, v.position.z)};
    }
}

std::shared_ptr<Mesh> Mesh::Get(const std::vector<MeshPart>& parts) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    std::string key;
    for (auto& p : parts)
        key += fmt::format("{}:{},{},{}:{},{},{}:{},{},{}:{},{},{},{};", p.shape, p.size.x, p.size.y, p.size.z,
                           p.center.x, p.center.y, p.center.z, p.rotation.x, p.rotation.y, p.rotation.z, p.color.r,
                           p.color.g, p.color.b, p.color.a);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto mesh = std::make_shared<Mesh>();
    for (auto& p : parts) mesh->AddPart(p);
    mesh->Finish();
    cache[key] = mesh;
    return mesh;
}

void MeshPart::Describe(TypeBuilder<MeshPart>& type) {
    type.Doc("One part of a combined mesh (hats, props), written inside MeshRenderer.parts")
        .Field("shape", &MeshPart::shape, "Built-in primitive", OneOf(Mesh::ShapeNames()))
        .Field("size", &MeshPart::size, "Extent of the part's bounding box", Unit::kMetres, Range{0, 100000})
        .Field("center", &MeshPart::center, "Offset of the part", Unit::kMetres)
        .Field("rotation", &MeshPart::rotation, "Euler angles of the part", Unit::kDegrees)
        .Field("color", &MeshPart::color, "Vertex colour of the part");
}
