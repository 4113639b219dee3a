#pragma once
// Draws a mesh with a material at its object's transform. The mesh is one of the built-in
// shapes (`shape`, `size`, `center`) or, when `parts` is not empty, those parts combined
// (hats, props); code can also hand it any mesh.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

class MeshRenderer : public Renderer {
public:
    std::string shape = "box";    ///< built-in shape (see Mesh)
    Vec3 size{1, 1, 1};           ///< extent of the shape in metres
    Vec3 center{};                ///< offset of the shape from the object's origin, metres
    std::vector<MeshPart> parts;  ///< when not empty: these parts combined, instead of `shape`

    /// The mesh drawn, built from the fields above on first use.
    const std::shared_ptr<Mesh>& mesh();
    /// Draws this mesh instead (null: back to the fields).
    void SetMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        custom_ = mesh_ != nullptr;
    }
    /// Rebuilds the mesh after the shape fields were changed by code.
    void RebuildMesh() {
        if (!custom_) mesh_.reset();
    }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<MeshRenderer>& type);

private:
    std::shared_ptr<Mesh> mesh_;
    bool custom_ = false;
};
