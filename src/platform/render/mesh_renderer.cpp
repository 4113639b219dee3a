#include "platform/render/mesh_renderer.h"

#include "platform/core/log.h"

const std::shared_ptr<Mesh>& MeshRenderer::mesh() {
    if (!mesh_) {
        if (!parts.empty()) {
            mesh_ = Mesh::Get(parts);
        } else {
            MeshPart p;
            p.shape = shape;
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

bool FieldCodec<MeshPart>::Read(MeshPart& v, const Json& j, LoadContext& c) {
    if (!j.is_object()) {
        c.Error("expected {\"shape\": ..., \"size\": [x, y, z], \"center\": ..., \"rotation\": ..., \"color\": ...}");
        return false;
    }
    MeshPart p;
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        c.PushPath(key);
        if (key == "shape") {
            ok = FieldCodec<std::string>::Read(p.shape, value, c) && ok;
            if (ok && !Mesh::IsShape(p.shape)) {
                c.Error("unknown shape \"" + p.shape +
                        "\" (expected box, sphere, capsule, cylinder, cone, plane or quad)");
                ok = false;
            }
        } else if (key == "size") ok = FieldCodec<Vec3>::Read(p.size, value, c) && ok;
        else if (key == "center") ok = FieldCodec<Vec3>::Read(p.center, value, c) && ok;
        else if (key == "rotation") ok = FieldCodec<Vec3>::Read(p.rotation, value, c) && ok;
        else if (key == "color") ok = FieldCodec<Rgba>::Read(p.color, value, c) && ok;
        else {
            c.Error("unknown field");
            ok = false;
        }
        c.PopPath();
    }
    if (ok) v = p;
    return ok;
}

Json FieldCodec<MeshPart>::Write(const MeshPart& v) {
    return {{"shape", v.shape},
            {"size", FieldCodec<Vec3>::Write(v.size)},
            {"center", FieldCodec<Vec3>::Write(v.center)},
            {"rotation", FieldCodec<Vec3>::Write(v.rotation)},
            {"color", FieldCodec<Rgba>::Write(v.color)}};
}
