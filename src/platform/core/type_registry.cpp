#include "platform/core/type_registry.h"

#include <cstdlib>

namespace {
bool ReadFloats(const Json& j, LoadContext& c, float* out, size_t minN, size_t maxN, const char* what) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) {
        c.Error(std::string("expected ") + what);
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            c.Error(std::string("expected ") + what);
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}
}  // namespace

bool FieldCodec<Vec2>::Read(Vec2& v, const Json& j, LoadContext& c) {
    float f[2];
    if (!ReadFloats(j, c, f, 2, 2, "[x, y]")) return false;
    v = {f[0], f[1]};
    return true;
}

bool FieldCodec<Vec3>::Read(Vec3& v, const Json& j, LoadContext& c) {
    float f[3];
    if (!ReadFloats(j, c, f, 3, 3, "[x, y, z]")) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

bool FieldCodec<Quat>::Read(Quat& v, const Json& j, LoadContext& c) {
    if (j.is_object()) {
        float f[4];
        const char* names[4] = {"x", "y", "z", "w"};
        for (int i = 0; i < 4; ++i) {
            if (!j.contains(names[i]) || !j[names[i]].is_number()) {
                c.Error("expected Euler angles [x, y, z] or a quaternion {x, y, z, w}");
                return false;
            }
            f[i] = j[names[i]].get<float>();
        }
        v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
        return true;
    }
    float f[3];
    if (!ReadFloats(j, c, f, 3, 3, "Euler angles [x, y, z] in degrees")) return false;
    v = Quat::Euler(f[0], f[1], f[2]);
    return true;
}

bool FieldCodec<Rgba>::Read(Rgba& v, const Json& j, LoadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            int bytes[4] = {0, 0, 0, 255};
            bool ok = true;
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) ok = false;
                else bytes[i / 2] = hi * 16 + lo;
            }
            if (ok) {
                v = Rgba::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
                return true;
            }
        }
        c.Error("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
        return false;
    }
    float f[4] = {0, 0, 0, 1};
    if (!ReadFloats(j, c, f, 3, 4, "a colour [r, g, b] or [r, g, b, a]")) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

bool FieldCodec<Curve>::Read(Curve& v, const Json& j, LoadContext& c) {
    if (j.is_object() && j.contains("linear")) {
        float f[4];
        if (!ReadFloats(j["linear"], c, f, 4, 4, "{\"linear\": [t0, v0, t1, v1]}")) return false;
        v = Curve::Linear(f[0], f[1], f[2], f[3]);
        return true;
    }
    if (!j.is_array()) {
        c.Error("expected a curve: a list of keys [time, value, inTangent, outTangent]");
        return false;
    }
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        float f[4] = {0, 0, 0, 0};
        c.PushPath("[" + std::to_string(i) + "]");
        bool ok = ReadFloats(j[i], c, f, 2, 4, "a key [time, value, inTangent, outTangent]");
        c.PopPath();
        if (!ok) return false;
        keys.push_back({f[0], f[1], f[2], f[3]});
    }
    v = Curve(std::move(keys));
    return true;
}

Json FieldCodec<Curve>::Write(const Curve& v) {
    Json a = Json::array();
    for (auto& k : v.keys()) a.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return a;
}

const FieldInfo* ComponentType::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::All() const {
    std::vector<const ComponentType*> out;
    for (auto& [name, t] : byName_) out.push_back(t.get());
    return out;
}
