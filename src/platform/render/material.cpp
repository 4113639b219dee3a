/*
 * Stores a material's colours, makes private copies and reads material fields from JSON. The base
 * and emission colours have members of their own, and other property names go to a map. A field
 * that names a material shares the library's object, while an inline description creates a new
 * one.
 */
#include "platform/render/material.h"

#include "platform/render/material_library.h"

namespace {
// Counts from 1, so 0 is never handed out.
uint64_t NextMaterialId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

Material::Material(std::string name, Rgba baseColor, bool transparent)
    : name_(std::move(name)), id_(NextMaterialId()), base_(baseColor), transparent_(transparent) {}

Rgba Material::GetColor(std::string_view property) const {
    if (property == kBaseColor) return base_;
    if (property == kEmissionColor) return emission_;
    auto it = extra_.find(property);
    // Looking up an unknown name adds no entry, so HasProperty stays false for it.
    return it != extra_.end() ? it->second : Rgba::Clear();
}

void Material::SetColor(std::string_view property, Rgba c) {
    if (property == kBaseColor) base_ = c;
    else if (property == kEmissionColor) emission_ = c;
    else extra_[std::string(property)] = c;
}

bool Material::HasProperty(std::string_view property) const {
    return property == kBaseColor || property == kEmissionColor || extra_.find(property) != extra_.end();
}

std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    // The copy constructor has also copied the id, which must be unique, so the clone takes a
    // fresh one.
    m->id_ = NextMaterialId();
    // The suffix is added once: a clone of "walls (Instance)" keeps that name.
    if (name_.find(" (Instance)") == std::string::npos) m->name_ = name_ + " (Instance)";
    return m;
}

// Null clears the field and counts as success. On failure the error goes to the context and v
// keeps its former value.
bool FieldCodec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (j.is_string()) {
        std::string name = j.get<std::string>();
        const MaterialLibrary* library = c.world() ? c.world()->Get<MaterialLibrary>() : nullptr;
        if (!library) {
            c.Error(
                "shared materials are named only in scenes and templates read into a world with a material "
                "library; describe the material inline instead");
            return false;
        }
        auto m = library->Find(name);
        if (!m) {
            c.Error("no material named \"" + name + "\" in the material library");
            return false;
        }
        v = m;
        return true;
    }
    if (j.is_object()) {
        std::string error;
        auto m = MaterialLibrary::ParseMaterial("inline", j, error);
        if (!m) {
            c.Error(error);
            return false;
        }
        v = m;
        return true;
    }
    c.Error("expected a material name or {\"color\": ..., \"emission\": ..., \"transparent\": ...}");
    return false;
}
