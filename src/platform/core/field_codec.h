#pragma once
// Reading designer values from JSON and writing them back: `FieldCodec<T>` for each value type
// a designer field can have, and the load context the readers report to. The registry
// (type_registry.h) puts a field's own rules (range, count, required) on top of its codec;
// a codec checks only what any value of its type must be: a float is finite, an int fits an
// int, a colour has no negative channel.
//
// A codec is a specialisation with
//   static constexpr const char* kType;                          // shown to designers
//   static bool Read(T& v, const Json& j, LoadContext& c);      // false after c.Error(...)
//   static Json Write(const T& v);

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "anim/base/curve.h"
#include "anim/base/gradient.h"
#include "anim/base/quat.h"
#include "anim/base/rgba.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

using Json = nlohmann::json;

class World;

/// What a field reader needs from the loader: errors with the JSON path, and references that
/// are resolved once the whole tree has been built.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Records an error at the current JSON path.
    virtual void Error(std::string_view message) = 0;
    /// Resolves a path of child names ("Body/Chest") from the root of the tree being loaded,
    /// after the whole tree is built, in the order of the calls. `assign` receives the found
    /// object or null, and reports its own error; it runs with the JSON path of this call.
    virtual void DeferRef(std::string path, std::function<bool(SceneObject* found)> assign) = 0;
    /// The JSON path currently read, for messages.
    virtual std::string Path() const = 0;
    /// The world the objects being read are made in, whose systems resolve names (the shared
    /// materials); null for data that belongs to no world (records).
    virtual World* world() const { return nullptr; }
    void PushPath(std::string part) { path_.push_back(std::move(part)); }
    void PopPath() { path_.pop_back(); }

protected:
    std::vector<std::string> path_;
};

/// Pushes a JSON path part for the life of the guard.
class PathPart {
public:
    PathPart(LoadContext& c, std::string part) : c_(c) { c_.PushPath(std::move(part)); }
    ~PathPart() { c_.PopPath(); }
    PathPart(const PathPart&) = delete;
    PathPart& operator=(const PathPart&) = delete;

private:
    LoadContext& c_;
};

/// A key as a JSON path part: .name, or ["a/b"] when it is not a plain identifier.
std::string JsonKey(std::string_view key);
/// An index as a JSON path part: [3].
std::string JsonIndex(size_t i);

/// Reads a designer value from JSON. Returns false after reporting an error to the context.
template <class T, class Enable = void>
struct FieldCodec;  // no reader for this value type: specialise FieldCodec<T>

template <>
struct FieldCodec<bool> {
    static constexpr const char* kType = "bool";
    static bool Read(bool& v, const Json& j, LoadContext& c);
    static Json Write(const bool& v) { return v; }
};
/// A whole number within the range of a 32-bit int (2.0 reads as 2).
template <>
struct FieldCodec<int> {
    static constexpr const char* kType = "int";
    static bool Read(int& v, const Json& j, LoadContext& c);
    static Json Write(const int& v) { return v; }
};
/// A finite number within the range of a float.
template <>
struct FieldCodec<float> {
    static constexpr const char* kType = "float";
    static bool Read(float& v, const Json& j, LoadContext& c);
    static Json Write(const float& v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static constexpr const char* kType = "string";
    static bool Read(std::string& v, const Json& j, LoadContext& c);
    static Json Write(const std::string& v) { return v; }
};
/// [x, y]
template <>
struct FieldCodec<Vec2> {
    static constexpr const char* kType = "Vec2";
    static bool Read(Vec2& v, const Json& j, LoadContext& c);
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};
/// [x, y, z]
template <>
struct FieldCodec<Vec3> {
    static constexpr const char* kType = "Vec3";
    static bool Read(Vec3& v, const Json& j, LoadContext& c);
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
/// Euler angles in degrees [x, y, z], or {"x":…, "y":…, "z":…, "w":…}.
template <>
struct FieldCodec<Quat> {
    static constexpr const char* kType = "rotation";
    static bool Read(Quat& v, const Json& j, LoadContext& c);
    static Json Write(const Quat& v) {
        Vec3 e = v.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
};
/// [r, g, b] or [r, g, b, a], each at least 0 (0..1, above 1 for glowing colours), or
/// "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Rgba> {
    static constexpr const char* kType = "colour";
    static bool Read(Rgba& v, const Json& j, LoadContext& c);
    static Json Write(const Rgba& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
/// [[time, value, inTangent, outTangent], ...] or {"linear": [t0, v0, t1, v1]}.
template <>
struct FieldCodec<Curve> {
    static constexpr const char* kType = "curve";
    static bool Read(Curve& v, const Json& j, LoadContext& c);
    static Json Write(const Curve& v);
};
/// [[time, colour], ...]: colour keys at times 0..1, each colour as FieldCodec<Rgba> reads it.
template <>
struct FieldCodec<Gradient> {
    static constexpr const char* kType = "gradient";
    static bool Read(Gradient& v, const Json& j, LoadContext& c);
    static Json Write(const Gradient& v);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* kType = "list";
    static bool Read(std::vector<T>& v, const Json& j, LoadContext& c) {
        if (!j.is_array()) {
            c.Error("expected a list");
            return false;
        }
        std::vector<T> out(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            PathPart part(c, JsonIndex(i));
            ok = FieldCodec<T>::Read(out[i], j[i], c) && ok;
        }
        // Moved in even on failure: references deferred by the element readers point into the
        // elements' storage, which the move keeps (a failed load is thrown away as a whole).
        v = std::move(out);
        return ok;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::Write(e));
        return a;
    }
};

/// Names of an enumeration's values, for designer data: specialise with a static list.
///   template <> struct EnumNames<LevelManager::FlowType> {
///       static constexpr std::pair<LevelManager::FlowType, const char*> kValues[] = {...}; };
template <class E>
struct EnumNames;

/// The designer name of an enumeration's value ("?" for a value without one), for messages.
template <class E>
const char* EnumName(E v) {
    for (auto& [value, name] : EnumNames<E>::kValues)
        if (value == v) return name;
    return "?";
}

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* kType = "enum";
    static bool Read(E& v, const Json& j, LoadContext& c) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            for (auto& [value, name] : EnumNames<E>::kValues)
                if (s == name) {
                    v = value;
                    return true;
                }
            c.Error("unknown value \"" + s + "\" (expected one of " + Names() + ")");
            return false;
        }
        c.Error("expected the name of a value (one of " + Names() + ")");
        return false;
    }
    static Json Write(const E& v) {
        for (auto& [value, name] : EnumNames<E>::kValues)
            if (value == v) return name;
        return nullptr;
    }
    /// "A, B, C"
    static std::string Names() {
        std::string names;
        for (auto& [value, name] : EnumNames<E>::kValues) names += std::string(names.empty() ? "" : ", ") + name;
        return names;
    }
};

/// The path of names from the object's root object down to it ("Managers/GameManager"), the
/// form a scene file refers to it by.
std::string ObjectPath(const SceneObject& o);

/// References inside a tree: {"ref": "Body/Chest/HandR"}, a path from the root of the tree
/// being loaded ("" or "." is the root itself). The referenced object must exist; for a
/// component reference it must carry that component (or, for an interface, a component that
/// implements it). Written back as the object's path from its root object.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr const char* kType = "object";
    static bool Read(Ref<T>& v, const Json& j, LoadContext& c) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_object() || j.size() != 1 || !j.contains("ref") || !j["ref"].is_string()) {
            c.Error("expected {\"ref\": \"path/to/object\"} or null");
            return false;
        }
        std::string path = j["ref"].get<std::string>();
        Ref<T>* target = &v;
        c.DeferRef(path, [target, path, &c](SceneObject* found) {
            if (!found) {
                c.Error("no object at \"" + path + "\"");
                return false;
            }
            if constexpr (std::is_same_v<T, SceneObject>) {
                *target = found;
            } else {
                T* comp = found->GetComponent<T>();
                if (!comp) {
                    c.Error("object \"" + path + "\" has no such component");
                    return false;
                }
                *target = comp;
            }
            return true;
        });
        return true;
    }
    static Json Write(const Ref<T>& v) {
        if (!v) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return Json{{"ref", ObjectPath(*v)}};
        } else if constexpr (std::is_base_of_v<Component, T>) {
            return Json{{"ref", ObjectPath(v->object())}};
        } else {
            // An interface: the component that implements it.
            const auto* c = dynamic_cast<const Component*>(v.get());
            return c ? Json{{"ref", ObjectPath(c->object())}} : Json(nullptr);
        }
    }
};
