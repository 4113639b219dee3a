#include "platform/render/material_library.h"

#include <fstream>

MaterialLibrary& MaterialLibrary::Global() {
    static MaterialLibrary lib;
    return lib;
}

static int Hex(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

bool MaterialLibrary::ParseColor(const nlohmann::json& j, Rgba& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        int b[4] = {0, 0, 0, 255};
        for (size_t i = 1; i + 1 < s.size(); i += 2) {
            int hi = Hex(s[i]), lo = Hex(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            b[i / 2] = hi * 16 + lo;
        }
        out = Rgba::FromBytes(b[0], b[1], b[2], b[3]);
        return true;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    float f[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        f[i] = j[i].get<float>();
    }
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

std::shared_ptr<Material> MaterialLibrary::ParseMaterial(std::string_view name, const nlohmann::json& j,
                                                         std::string& error) {
    if (!j.is_object()) {
        error = std::string(name) + ": expected an object with \"color\", \"emission\", \"transparent\"";
        return nullptr;
    }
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
    for (auto& [name, m] : loaded) materials_[name] = m;
    return true;
}

bool MaterialLibrary::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    return Load(j, path, error);
}

void MaterialLibrary::Add(std::shared_ptr<Material> m) {
    if (m) materials_[m->name()] = std::move(m);
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) const {
    auto it = materials_.find(name);
    return it != materials_.end() ? it->second : nullptr;
}
