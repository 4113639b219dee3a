/*
 * Settles which mesh this component draws: one handed to it, the combined parts, or a single
 * built-in shape, worked out on the first request and held until RebuildMesh or SetMesh drops it.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/log.h"
#include "platform/core/type_registry.h"

const std::shared_ptr<Mesh>& MeshRenderer::mesh() {
    // A mesh given through SetMesh fills the same slot, so the fields are not read while it is
    // there.
    if (!mesh_) {
        if (!parts.empty()) {
            mesh_ = Mesh::Get(parts);
        } else {
            MeshPart p;
            p.shape = shape;
            // Mesh::AddPart adds no triangles for an unknown name, so the substitute is chosen
            // here.
            if (!Mesh::IsShape(shape)) {
                Log::Warningf("MeshRenderer on \"{}\": unknown shape \"{}\", drawn as a box", name(), shape);
                p.shape = "box";
            }
            p.size = size;
            p.center = center;
            mesh_ = Mesh::Get(p);
        }
    }
    return mesh_;
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
    type.Doc("Draws a built-in shape, or several parts combined, with a material at its object")
        .Inherit<Renderer>()
        .Field("shape", &MeshRenderer::shape, "Built-in primitive drawn when there are no parts",
               OneOf(Mesh::ShapeNames()))
        .Field("size", &MeshRenderer::size, "Extent of the shape", Unit::kMetres, Range{0, 100000})
        .Field("center", &MeshRenderer::center, "Offset of the shape from the object's origin", Unit::kMetres)
        .Field("parts", &MeshRenderer::parts, "When not empty: these parts combined, instead of the shape");
}
