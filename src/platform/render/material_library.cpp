/*
 * Turns JSON into materials and keeps them by name. LoadFile reads the file and hands it to Load,
 * which has ParseMaterial build each entry, and ParseColor reads the colours inside it. Each level
 * puts its own name before the error, so a message runs from source to material to field. Find
 * hands out the stored pointer, so those who look up the same name share one material.
 */
#include "platform/render/material_library.h"

#include "platform/core/json_file.h"

#include "platform/core/field_codec.h"

bool MaterialLibrary::ParseColor(const nlohmann::json& j, Rgba& out) {
    // The designer fields' colour reader, so that every colour of the data obeys one rule.
    struct Quiet final : LoadContext {
        // Dropped because ParseMaterial words its own message, with the field's name in it.
        void Error(std::string_view) override {}
        void DeferRef(std::string, std::function<bool(SceneObject*)>) override {}
        std::string Path() const override { return {}; }
    } quiet;
    // Read into a local so that out stays untouched on failure.
    Rgba c;
    if (!FieldCodec<Rgba>::Read(c, j, quiet)) return false;
    out = c;
    return true;
}

std::shared_ptr<Material> MaterialLibrary::ParseMaterial(std::string_view name, const nlohmann::json& j,
                                                         std::string& error) {
    if (!j.is_object()) {
        error = std::string(name) + ": expected an object with \"color\", \"emission\", \"transparent\"";
        return nullptr;
    }
    // Fields left out keep the defaults: white base, black emission, not transparent.
    auto m = std::make_shared<Material>(std::string(name));
    for (auto& [key, value] : j.items()) {
        Rgba c;
        if (key == "color" || key == "emission") {
            if (!ParseColor(value, c)) {
                error = std::string(name) + "." + key + ": expected a colour [r, g, b(, a)] or \"#RRGGBB\"";
                return nullptr;
            }
            m->SetColor(key == "color" ? Material::kBaseColor : Material::kEmissionColor, c);
        } else if (key == "transparent") {
            if (!value.is_boolean()) {
                error = std::string(name) + ".transparent: expected true or false";
                return nullptr;
            }
            m->SetTransparent(value.get<bool>());
        } else {
            // An unknown key fails the whole material, so a misspelt field is reported instead of
            // ignored.
            error = std::string(name) + ": unknown field \"" + key + "\"";
            return nullptr;
        }
    }
    return m;
}

bool MaterialLibrary::Load(const nlohmann::json& j, std::string_view source, std::string& error) {
    if (!j.is_object()) {
        error = std::string(source) + ": expected an object of materials by name";
        return false;
    }
    // Entries gather here first, so one bad material leaves the library as it was.
    std::map<std::string, std::shared_ptr<Material>, std::less<>> loaded;
    for (auto& [name, value] : j.items()) {
        std::string e;
        auto m = ParseMaterial(name, value, e);
        if (!m) {
            error = std::string(source) + ": " + e;
            return false;
        }
        loaded[name] = m;
    }
    // Merges into what is there: a repeated name gets the new object, but holders of the old
    // pointer keep the old material.
    for (auto& [name, m] : loaded) materials_[name] = m;
    return true;
}

bool MaterialLibrary::LoadFile(const std::string& path, std::string& error) {
    nlohmann::json j;
    if (std::string why; !JsonFile::Read(path, j, why)) {
        error = path + ": " + why;
        return false;
    }
    return Load(j, path, error);
}

void MaterialLibrary::Add(std::shared_ptr<Material> m) {
    // The key is the name at this moment; a later SetName does not move the entry. An existing
    // entry of that name is replaced, and null is ignored.
    if (m) materials_[m->name()] = std::move(m);
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) const {
    auto it = materials_.find(name);
    return it != materials_.end() ? it->second : nullptr;
}
