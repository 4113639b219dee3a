/*
 * Turns JSON values into typed field values and writes curves and gradients back. The readers
 * check the JSON's shape first, then its numbers, and assign the caller's value only once the
 * whole of it has passed, so a failed read leaves the old value in place. Problems go to the load
 * context, whose path is extended by scoped guards while an element is read, so a message names
 * the exact spot. Vectors, rotations, colours and curves share one helper for short lists of
 * floats, and gradients reuse the float and colour readers for their keys.
 */
#include "platform/core/field_codec.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {
// A JSON number as a float: false (after an error) when it is not finite or beyond a float.
bool ReadFinite(const Json& j, float& out, LoadContext& c) {
    // The caller must have checked that the JSON value is a number, since the conversion throws on
    // other kinds. The range test is done on the double because casting one beyond FLT_MAX to
    // float is undefined; 1e39 is a valid double but is refused here.
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
        c.Error(fmt::format("{} is not a finite number a float can hold", j.dump()));
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Reads a list of minN to maxN numbers into `out`, which must have room for maxN. Entries the list
// leaves out keep what the caller put there, which is how optional trailing values get their
// defaults.
bool ReadFloats(const Json& j, LoadContext& c, float* out, size_t minN, size_t maxN, const char* what) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN ||
        !std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); })) {
        c.Error(std::string("expected ") + what);
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        PathPart part(c, JsonIndex(i));
        // The read stands before `&& ok` so that it still runs after an earlier failure, and each
        // bad element gets its own error.
        ok = ReadFinite(j[i], out[i], c) && ok;
    }
    return ok;
}

// Value of one hexadecimal digit in either case, or -1 for another character: 'b' gives 11.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}
}  // namespace

// Letters, digits and underscores make the dotted form, so hand_r becomes .hand_r. An empty key
// takes the bracketed form, [""], as a lone dot would be unreadable in a path.
std::string JsonKey(std::string_view key) {
    bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    });
    return plain ? "." + std::string(key) : "[\"" + std::string(key) + "\"]";
}

std::string JsonIndex(size_t i) { return "[" + std::to_string(i) + "]"; }

std::string ObjectPath(const SceneObject& o) {
    std::string path = o.name();
    // Walks up from the object and puts each ancestor's name in front, so Chest under Body under
    // Hero gives "Hero/Body/Chest". A root object gives just its own name.
    for (const SceneObject* p = o.parentObject(); p; p = p->parentObject()) path = p->name() + "/" + path;
    return path;
}

bool FieldCodec<bool>::Read(bool& v, const Json& j, LoadContext& c) {
    if (!j.is_boolean()) {
        c.Error("expected true or false");
        return false;
    }
    v = j.get<bool>();
    return true;
}

bool FieldCodec<int>::Read(int& v, const Json& j, LoadContext& c) {
    double whole = 0;
    // Doubles hold every int exactly; larger values only need to compare as out of range.
    if (j.is_number_unsigned()) {
        // Unsigned has to be tested first: the library also counts unsigned numbers as integers,
        // and reading one above the int64_t range as signed would wrap it to a negative value.
        whole = static_cast<double>(j.get<uint64_t>());
    } else if (j.is_number_integer()) {
        whole = static_cast<double>(j.get<int64_t>());
    } else if (j.is_number_float() && std::isfinite(j.get<double>()) &&
               std::trunc(j.get<double>()) == j.get<double>()) {
        whole = j.get<double>();
    } else {
        c.Error("expected a whole number");
        return false;
    }
    // Checked before the cast, as converting an out-of-range double to int is undefined.
    // 3000000000 gets this far as a whole number and is refused here, while 2.5 has already failed
    // the truncation test.
    if (whole < static_cast<double>(INT_MIN) || whole > static_cast<double>(INT_MAX)) {
        c.Error(fmt::format("{} is outside the whole numbers an int field holds ({}..{})", j.dump(), INT_MIN, INT_MAX));
        return false;
    }
    v = static_cast<int>(whole);
    return true;
}

bool FieldCodec<float>::Read(float& v, const Json& j, LoadContext& c) {
    if (!j.is_number()) {
        c.Error("expected a number");
        return false;
    }
    return ReadFinite(j, v, c);
}

bool FieldCodec<std::string>::Read(std::string& v, const Json& j, LoadContext& c) {
    if (!j.is_string()) {
        c.Error("expected a string");
        return false;
    }
    v = j.get<std::string>();
    return true;
}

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

// Takes either an object with x, y, z and w, which is stored normalised, or a list of three Euler
// angles. The object form stops at its first bad component; extra members are ignored.
bool FieldCodec<Quat>::Read(Quat& v, const Json& j, LoadContext& c) {
    if (j.is_object()) {
        float f[4];
        const char* names[4] = {"x", "y", "z", "w"};
        for (int i = 0; i < 4; ++i) {
            if (!j.contains(names[i]) || !j[names[i]].is_number()) {
                c.Error("expected Euler angles [x, y, z] or a quaternion {x, y, z, w}");
                return false;
            }
            PathPart part(c, JsonKey(names[i]));
            if (!ReadFinite(j[names[i]], f[i], c)) return false;
        }
        Quat q{f[0], f[1], f[2], f[3]};
        // Compares the squared length, so lengths up to about 1e-6 count as zero; normalising
        // those would divide by almost nothing. {0, 0, 0, 2} has squared length 4 and is stored as
        // {0, 0, 0, 1}.
        if (!(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-12f)) {
            c.Error("a quaternion of length 0 is no rotation");
            return false;
        }
        v = q.Normalized();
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
            // Alpha starts at 255, so the six-digit form is opaque.
            int bytes[4] = {0, 0, 0, 255};
            bool ok = true;
            // `i` steps over the digit pairs after the '#', and i / 2 is the channel. "#FF8000"
            // runs with i = 0, 2, 4 and gives 255, 128, 0; the nine-character form adds i = 6 for
            // alpha.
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
    // The default alpha of 1 survives when the list has only three channels.
    float f[4] = {0, 0, 0, 1};
    if (!ReadFloats(j, c, f, 3, 4, "a colour [r, g, b] or [r, g, b, a]")) return false;
    bool ok = true;
    // Goes on after a negative channel so that each one is reported under its own index.
    for (size_t i = 0; i < j.size(); ++i)
        if (f[i] < 0) {
            PathPart part(c, JsonIndex(i));
            c.Error(fmt::format("a colour channel is at least 0 (0..1, above 1 for glowing colours), not {}", f[i]));
            ok = false;
        }
    if (ok) v = {f[0], f[1], f[2], f[3]};
    return ok;
}

bool FieldCodec<Curve>::Read(Curve& v, const Json& j, LoadContext& c) {
    // The "linear" form is only a shorthand for reading: it becomes an ordinary curve, which Write
    // puts out as a list of keys.
    if (j.is_object() && j.contains("linear")) {
        float f[4];
        PathPart part(c, ".linear");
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
        // Tangents left out stay 0, so [0.5, 1] is a key at time 0.5 with value 1 and flat
        // tangents. An empty outer list is accepted and gives a curve built from no keys.
        float f[4] = {0, 0, 0, 0};
        PathPart part(c, JsonIndex(i));
        if (!ReadFloats(j[i], c, f, 2, 4, "a key [time, value, inTangent, outTangent]")) return false;
        keys.push_back({f[0], f[1], f[2], f[3]});
    }
    v = Curve(std::move(keys));
    return true;
}

// Unlike a curve, a gradient needs at least one key. Reading stops at the first bad key, and the
// keys collected so far are dropped.
bool FieldCodec<Gradient>::Read(Gradient& v, const Json& j, LoadContext& c) {
    if (!j.is_array() || j.empty()) {
        c.Error("expected a gradient: a list of colour keys [time, colour] with times 0..1");
        return false;
    }
    std::vector<GradientKey> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        PathPart part(c, JsonIndex(i));
        const Json& key = j[i];
        if (!key.is_array() || key.size() != 2) {
            c.Error("expected a colour key [time, colour]");
            return false;
        }
        GradientKey k;
        {
            // The inner block ends this guard before the colour's index is pushed; otherwise a
            // colour error in key 2 would be reported at [2][0][1] instead of [2][1].
            PathPart time(c, JsonIndex(0));
            if (!FieldCodec<float>::Read(k.time, key[0], c)) return false;
            if (k.time < 0 || k.time > 1) {
                c.Error(fmt::format("a key's time is 0..1, not {}", k.time));
                return false;
            }
        }
        PathPart colour(c, JsonIndex(1));
        if (!FieldCodec<Rgba>::Read(k.color, key[1], c)) return false;
        keys.push_back(k);
    }
    v = Gradient(std::move(keys));
    return true;
}

Json FieldCodec<Gradient>::Write(const Gradient& v) {
    Json a = Json::array();
    for (auto& k : v.keys()) a.push_back(Json::array({k.time, FieldCodec<Rgba>::Write(k.color)}));
    return a;
}

// Writes all four numbers of a key, including tangents that were left out when it was read.
Json FieldCodec<Curve>::Write(const Curve& v) {
    Json a = Json::array();
    for (auto& k : v.keys()) a.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return a;
}
