#pragma once
// The description of every component type, written once per type: its name, how to add it to
// a scene object, its designer fields and the operations that data may call by name (button
// taps, delayed calls). Loading, validation, the trace and tools all read this description.
//
//   registry.Register<PositionFollower>("PositionFollower")
//       .Field("objectToFollow", &PositionFollower::objectToFollow);
//
// A field's type is read from JSON by `FieldCodec<T>`; specialise it for new field types.

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "anim/base/curve.h"
#include "anim/base/quat.h"
#include "anim/base/rgba.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

using Json = nlohmann::json;

/// What a field reader needs from the loader: errors with the JSON path, and references that
/// are resolved once the whole tree has been built.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Records an error at the current JSON path (with `sub` appended when given).
    virtual void Error(std::string_view message) = 0;
    /// Resolves a path of child names ("Body/Chest") from the root of the tree being loaded,
    /// after the whole tree is built. `assign` receives the found object or null, and reports its own error.
    virtual void DeferRef(std::string path, std::function<bool(SceneObject* found)> assign) = 0;
    /// The JSON path currently read, for messages.
    virtual std::string Path() const = 0;
    void PushPath(std::string part) { path_.push_back(std::move(part)); }
    void PopPath() { path_.pop_back(); }

protected:
    std::vector<std::string> path_;
};

/// Reads a designer field from JSON. Returns false after reporting an error to the context.
template <class T, class Enable = void>
struct FieldCodec;  // no reader for this field type: specialise FieldCodec<T>

template <>
struct FieldCodec<bool> {
    static constexpr const char* kType = "bool";
    static bool Read(bool& v, const Json& j, LoadContext& c) {
        if (!j.is_boolean()) {
            c.Error("expected true or false");
            return false;
        }
        v = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
};
template <>
struct FieldCodec<int> {
    static constexpr const char* kType = "int";
    static bool Read(int& v, const Json& j, LoadContext& c) {
        if (!j.is_number_integer()) {
            c.Error("expected a whole number");
            return false;
        }
        v = j.get<int>();
        return true;
    }
    static Json Write(const int& v) { return v; }
};
template <>
struct FieldCodec<float> {
    static constexpr const char* kType = "float";
    static bool Read(float& v, const Json& j, LoadContext& c) {
        if (!j.is_number()) {
            c.Error("expected a number");
            return false;
        }
        v = j.get<float>();
        return true;
    }
    static Json Write(const float& v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static constexpr const char* kType = "string";
    static bool Read(std::string& v, const Json& j, LoadContext& c) {
        if (!j.is_string()) {
            c.Error("expected a string");
            return false;
        }
        v = j.get<std::string>();
        return true;
    }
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
    static constexpr const char* kType = "Quat";
    static bool Read(Quat& v, const Json& j, LoadContext& c);
    static Json Write(const Quat& v) {
        Vec3 e = v.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
};
/// [r, g, b] or [r, g, b, a] in 0..1 (above 1 allowed), or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Rgba> {
    static constexpr const char* kType = "Rgba";
    static bool Read(Rgba& v, const Json& j, LoadContext& c);
    static Json Write(const Rgba& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
/// [[time, value, inTangent, outTangent], ...] or {"linear": [t0, v0, t1, v1]}.
template <>
struct FieldCodec<Curve> {
    static constexpr const char* kType = "Curve";
    static bool Read(Curve& v, const Json& j, LoadContext& c);
    static Json Write(const Curve& v);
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
            c.PushPath("[" + std::to_string(i) + "]");
            ok = FieldCodec<T>::Read(out[i], j[i], c) && ok;
            c.PopPath();
        }
        if (ok) v = std::move(out);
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

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* kType = "enum";
    static bool Read(E& v, const Json& j, LoadContext& c) {
        if (!j.is_string()) {
            c.Error("expected the name of a value");
            return false;
        }
        std::string s = j.get<std::string>();
        for (auto& [value, name] : EnumNames<E>::kValues)
            if (s == name) {
                v = value;
                return true;
            }
        std::string names;
        for (auto& [value, name] : EnumNames<E>::kValues) names += std::string(names.empty() ? "" : ", ") + name;
        c.Error("unknown value \"" + s + "\" (expected one of " + names + ")");
        return false;
    }
    static Json Write(const E& v) {
        for (auto& [value, name] : EnumNames<E>::kValues)
            if (value == v) return name;
        return nullptr;
    }
};

/// References inside a tree: {"ref": "Body/Chest/HandR"}, a path from the root of the tree
/// being loaded ("" or "." is the root itself). The referenced object must exist; for a
/// component reference it must carry that component.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr const char* kType = "ref";
    static bool Read(Ref<T>& v, const Json& j, LoadContext& c) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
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
    static Json Write(const Ref<T>& v) { return v ? Json{{"ref", "?"}} : Json(nullptr); }
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<bool(Component&, const Json&, LoadContext&)> read;
    std::function<Json(const Component&)> write;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&)> call;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(SceneObject&)> add;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : type_(t) {}

    template <class M, class Owner>
    TypeBuilder& Field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        type_.fields.push_back(
            FieldInfo{std::move(name), FieldCodec<M>::kType,
                      [member](Component& c, const Json& j, LoadContext& ctx) {
                          return FieldCodec<M>::Read(static_cast<T&>(c).*member, j, ctx);
                      },
                      [member](const Component& c) { return FieldCodec<M>::Write(static_cast<const T&>(c).*member); }});
        return *this;
    }
    template <class Owner>
    TypeBuilder& Method(std::string name, void (Owner::*fn)()) {
        static_assert(std::is_base_of_v<Owner, T>);
        type_.methods.push_back(MethodInfo{std::move(name), [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    /// Takes over the fields and operations already registered for a base class.
    template <class Base>
    TypeBuilder& Inherit();

private:
    ComponentType& type_;
};

/// All component types of the program. Registration happens once at start-up, before any
/// world exists; registering the same name again keeps the first.
class ComponentRegistry {
public:
    static ComponentRegistry& Get();

    template <class T>
    TypeBuilder<T> Register(std::string name) {
        auto it = byName_.find(name);
        if (it != byName_.end()) {
            static ComponentType scratch;  // a repeated registration writes nowhere
            scratch = ComponentType{};
            return TypeBuilder<T>(scratch);
        }
        auto t = std::make_unique<ComponentType>();
        t->name = name;
        t->type = typeid(T);
        t->add = [](SceneObject& o) -> Component* { return o.AddComponent<T>(); };
        ComponentType& ref = *t;
        byType_[ref.type] = &ref;
        byName_[name] = std::move(t);
        return TypeBuilder<T>(ref);
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<const ComponentType*> All() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

template <class T>
template <class Base>
TypeBuilder<T>& TypeBuilder<T>::Inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    if (const ComponentType* b = ComponentRegistry::Get().Find(typeid(Base))) {
        // Base readers cast to Base&, which a T is.
        for (auto& f : b->fields) type_.fields.push_back(f);
        for (auto& m : b->methods) type_.methods.push_back(m);
    }
    return *this;
}
