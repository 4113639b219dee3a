#pragma once
// Triangle meshes built in code: box, sphere, capsule, cylinder, cone, torus (a ring whose tube
// is as thick as the box is high), dome (a half ellipsoid on a flat base), plane, quad, and meshes
// combined from several such parts (hats, props). Every shape fills the box `size` around its
// centre (a sphere of size (1, 1, 1) has radius 0.5); parts carry a vertex colour that
// multiplies the material's base colour, so one combined mesh can be several colours.
// Meshes are CPU data; the renderer uploads them on first use, keyed by id.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/base/rgba.h"
#include "anim/base/vec.h"

struct MeshVertex {
    Vec3 position;  ///< metres, mesh space
    Vec3 normal;    ///< unit length
    Vec2 uv;        ///< 0..1, v = 0 at the top
    Rgba color;     ///< multiplies the material colour
};

/// One primitive of a (possibly combined) mesh, as designers write it.
template <class T>
class TypeBuilder;

struct MeshPart {
    /// "box", "sphere", "capsule", "cylinder", "cone", "torus", "dome", "plane" or "quad".
    std::string shape = "box";
    Vec3 size{1, 1, 1};  ///< extent of the bounding box in metres
    Vec3 center{};       ///< offset of the part in metres
    Vec3 rotation{};     ///< Euler angles in degrees
    Rgba color = Rgba::White();

    /// Registers the designer fields (type_registry.h).
    static void Describe(TypeBuilder<MeshPart>& type);
};

class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  ///< triangles, front faces counter-clockwise on screen

    /// Unique per mesh; the renderer's buffer cache key.
    uint64_t id() const { return id_; }
    /// Bounds in mesh space (metres).
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }

    /// Adds a part's triangles (transformed by its centre and rotation).
    void AddPart(const MeshPart& part);
    /// Recomputes bounds and turns every triangle to face along its vertex normals.
    void Finish();

    /// Names of the built-in primitives: box, sphere, capsule, cylinder, cone, torus, dome, plane, quad.
    static const std::vector<std::string>& ShapeNames();
    /// Whether `shape` names a known primitive.
    static bool IsShape(const std::string& shape);
    /// A mesh of one part, or of several parts combined. Identical requests share one mesh.
    static std::shared_ptr<Mesh> Get(const std::vector<MeshPart>& parts);
    static std::shared_ptr<Mesh> Get(const MeshPart& part) { return Get(std::vector<MeshPart>{part}); }

private:
    uint64_t id_ = NextId();
    Vec3 min_{}, max_{};
    static uint64_t NextId();
};
