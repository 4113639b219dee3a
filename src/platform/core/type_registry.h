#pragma once
// The one description of every designer type, written next to the type's own code: its name
// in data, a doc line, its designer fields (value type, unit, range, count, whether required,
// a doc line) and, for components, the operations data may call by name (button taps, event
// lists, delayed calls). Loading, the checks at load, the asset checker and `--list-types`
// (the level designer's reference) all read this one description.
//
// A type describes itself in a static member defined in its own .cpp:
//
//   // capsule_collider.h
//   class CapsuleCollider final : public Collider {
//       ...
//       static void Describe(TypeBuilder<CapsuleCollider>& type);
//   };
//
//   // capsule_collider.cpp
//   void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
//       type.Doc("A capsule collider: a cylinder with half-sphere caps along one local axis")
//           .Inherit<Collider>()  // the fields and operations Collider::Describe gives
//           .Field("radius", &CapsuleCollider::radius, "Radius of the caps", Unit::kMetres, Range{0.001, 100000})
//           .Field("direction", &CapsuleCollider::direction, "Axis of the capsule: 0 x, 1 y, 2 z", Range{0, 2});
//   }
//
//   // board.cpp: operations, with no parameter or with one
//       .Field("corridor", &Board::corridor, "The passage to the next board", kRequired)
//       .Method("Activate", &Board::Activate, "Wakes the enemies and starts watching them")
//       .Method("SetRandomEnemies", &Board::SetRandomEnemies, "Replaces every enemy by a random one")
//
// and its folder keeps the list of the types it registers, under the names data uses:
//
//   void RegisterPhysicsComponents() {
//       TypeRegistry& r = TypeRegistry::Get();
//       r.Register<Rigidbody>("Rigidbody");
//       r.Register<CapsuleCollider>("CapsuleCollider");
//   }
//
// Field(name, member, doc, rules...) takes any of these rules, in any order:
//   Unit::kMetres, …   the unit of the number, shown to designers
//   Range{min, max}    a number (each component of a vector, each element of a list) within
//                      min..max inclusive; AtLeast(min) and AtMost(max) give one bound
//   Count{min, max}    the length of a list, when given or required (judged once overrides
//                      applied); Count{1} is "at least one"
//   OneOf{"a", "b"}    the values a string may take
//   kRequired          data must give the field (an instance's override may give it); a
//                      reference, or each reference of a list, must name something
// A rule that does not fit the field's type does not compile. Whatever the rules, a float must
// be finite and an int fit an int. A rule between fields ("near below far") is the
// component's `Validate`.
//
// Method(name, &T::Fn, doc) registers `Fn()` or `Fn(A)`, A one of bool, int, float,
// std::string, SceneObject*, Transform* or a pointer to a component type; a binding in data
// passes the argument as a constant (event_list.h).
//
// Plain data types describe themselves the same way: records (skins, bonuses), each a file
// {"type": "SkinData", field: value, …}, and structs written inside a field as
// {field: value, …} (mesh parts). Registering a type again keeps the first registration.
// A record checks rules between its fields, once all are read, in
//   bool Validate(LoadContext& c) const;   // reports through c (PathPart for the field)
// and the file is refused when it returns false.
//
// Value types are read by `FieldCodec<T>` (field_codec.h); specialise it for a new one.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/field_codec.h"

template <class T>
class TypeBuilder;

// ---- rules of a field ------------------------------------------------------------------------

/// Unit of a number, shown to designers.
enum class Unit : uint8_t {
    kNone,
    kMetres,
    kSeconds,
    kKilograms,
    kDegrees,
    kDegreesPerSecond,
    kMetresPerSecond,
    kPerSecond,
    kHertz,
    kNewtons,
    kNewtonSeconds,
    kPixels,
    kUiUnits,
    kGravities,
    kSquareMetresPerSquareSecond,
};
/// "m", "s", "kg", … ("" for kNone).
const char* UnitSymbol(Unit unit);

/// Inclusive bounds of a number.
struct Range {
    double min = -HUGE_VAL;
    double max = HUGE_VAL;
};
constexpr Range AtLeast(double min) { return {min, HUGE_VAL}; }
constexpr Range AtMost(double max) { return {-HUGE_VAL, max}; }

/// Inclusive bounds of a list's length.
struct Count {
    size_t min = 0;
    size_t max = SIZE_MAX;
};

/// The values a string field may take.
struct OneOf {
    OneOf(std::initializer_list<std::string> v) : values(v) {}
    explicit OneOf(std::vector<std::string> v) : values(std::move(v)) {}
    std::vector<std::string> values;
};

struct RequiredRule {};
/// Data must give the field, and a reference must name something.
inline constexpr RequiredRule kRequired{};

// ---- descriptions ----------------------------------------------------------------------------

/// One designer field. `self` below is the component (as its Component*) or the plain data
/// object the field belongs to.
class FieldInfo {
public:
    std::string name;
    std::string doc;
    Unit unit = Unit::kNone;
    std::optional<Range> range;
    std::optional<Count> count;
    std::vector<std::string> oneOf;
    bool required = false;

    /// The value type as designers write it ("float", "list of colour", "object with a Board").
    std::string TypeName() const { return typeName_(); }
    /// "m, 0..100, at least 1 item, required": the rules in words ("" when none).
    std::string Rules() const;

    /// Reads `value` into the field and checks it against the rules; false after reporting to `c`.
    bool Read(void* self, const Json& value, LoadContext& c) const { return read_(self, value, c); }
    bool Read(Component& self, const Json& value, LoadContext& c) const {
        return read_(static_cast<void*>(&self), value, c);
    }
    /// The field's value as data writes it.
    Json Write(const void* self) const { return write_(self); }
    Json Write(const Component& self) const { return write_(static_cast<const void*>(&self)); }
    /// Whether the value names something: false for a null reference (or a list holding one).
    bool IsSet(const void* self) const { return isSet_(self); }
    /// The length of a list field (0 for other fields).
    size_t Length(const void* self) const { return length_ ? length_(self) : 0; }

private:
    template <class>
    friend class TypeBuilder;
    std::string (*typeName_)() = nullptr;
    std::function<bool(void*, const Json&, LoadContext&)> read_;
    std::function<Json(const void*)> write_;
    std::function<bool(const void*)> isSet_;
    std::function<size_t(const void*)> length_;
};

/// The constant argument of a call bound in data: none, or one value of the operation's
/// parameter type (an object reference for object and component parameters).
using Argument = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>>;

/// One operation data may call by name.
class MethodInfo {
public:
    enum class Param : uint8_t { kNone, kBool, kInt, kFloat, kString, kObject };

    std::string name;
    std::string doc;
    /// The kind of the one parameter (kNone: the operation takes none).
    Param param = Param::kNone;

    /// The parameter as designers write it: "bool", "string", "object with a Board", "" for none.
    std::string ParamName() const { return paramName_ ? paramName_() : std::string(); }
    /// Calls the operation on `self` with `arg` (std::monostate for none). Makes no call and
    /// returns false when the argument does not fit: missing, of another kind, or an object
    /// that is gone or lacks the component the parameter asks for.
    bool Call(Component& self, const Argument& arg = {}) const { return call_(self, arg); }
    /// For an object parameter: whether `o` can be passed (it carries the component asked for).
    bool Accepts(const SceneObject& o) const { return !accepts_ || accepts_(o); }

private:
    template <class>
    friend class TypeBuilder;
    std::string (*paramName_)() = nullptr;
    std::function<bool(Component&, const Argument&)> call_;
    std::function<bool(const SceneObject&)> accepts_;
};

/// One registered type: a component, or plain data (a record file, a struct inside a field).
struct TypeInfo {
    enum class Kind : uint8_t { kComponent, kRecord };

    std::string name;
    std::string doc;
    Kind kind = Kind::kComponent;
    std::type_index type = typeid(void);
    /// Adds one to an object (components).
    std::function<Component*(SceneObject&)> add;
    /// Makes one with the type's defaults (plain data).
    std::function<std::shared_ptr<void>()> make;
    /// The record's own check once all its fields are read (records with a Validate); false
    /// after reporting to the context.
    std::function<bool(const void*, LoadContext&)> validate;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;

    /// Reads the data key `key` into `self`: an unknown key is an error listing the fields.
    /// Marks the field in `given` (one flag per field).
    bool ReadField(void* self, std::string_view key, const Json& value, LoadContext& c,
                   std::vector<bool>* given = nullptr) const;
    /// Reads every key of the data object `data` except those in `skip`, then checks that the
    /// data is complete; for plain data read in one piece (records, structs in fields).
    bool ReadAll(void* self, const Json& data, LoadContext& c, std::initializer_list<std::string_view> skip = {}) const;
    /// Once all data is read (an instance's overrides included): reports each required field
    /// that data did not give (per `given`) or that names nothing, and each list outside its
    /// Count, at the current path; false when there is any.
    bool CheckComplete(const void* self, const std::vector<bool>& given, LoadContext& c) const;
};

/// Every designer type of the program. Registration happens at start-up, before any world
/// exists, from each folder's list; registering a type or a name again keeps the first.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    /// Registers `T` under `name`, with `T::Describe` when it has one; further calls on the
    /// returned builder add to the description.
    template <class T>
    TypeBuilder<T> Register(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    /// Every type, by name.
    std::vector<const TypeInfo*> All() const;

    /// The level designer's reference: every type with its fields, their rules and docs, and
    /// the operations with their parameters.
    std::string Reference() const;

    /// A rule on built components that no one type owns (a rule between folders: "a collider
    /// on the layer named Grabable needs a Grabable beside it"). Run on every component of a
    /// loaded tree once it is complete, after the component's own Validate; false with `error`
    /// refuses the data.
    using ComponentCheck = std::function<bool(const Component& c, std::string& error)>;
    void AddComponentCheck(ComponentCheck check) { checks_.push_back(std::move(check)); }
    const std::vector<ComponentCheck>& componentChecks() const { return checks_; }

private:
    std::vector<ComponentCheck> checks_;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

// ---- implementation details of the builder -------------------------------------------------

namespace registry_detail {
template <class>
constexpr bool kAlwaysFalse = false;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
concept Described = requires(TypeBuilder<T>& b) {
    T::Describe(b);
};

/// The object `self` points to (see FieldInfo): a Component* for component types.
template <class T>
T& Self(void* self) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T&>(*static_cast<Component*>(self));
    else return *static_cast<T*>(self);
}
template <class T>
const T& Self(const void* self) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<const T&>(*static_cast<const Component*>(self));
    else return *static_cast<const T*>(self);
}

/// Registered name of a type, else its C++ name.
std::string NameOf(const std::type_info& type);
/// "a Board", "an Animator".
std::string WithArticle(const std::string& name);

/// Calls `f(value, subPath)` for every number a value holds; kSupported when Range applies.
template <class M>
struct Numbers {
    static constexpr bool kSupported = false;
};
template <class M>
requires std::is_arithmetic_v<M> &&(!std::is_same_v<M, bool>)struct Numbers<M> {
    static constexpr bool kSupported = true;
    template <class F>
    static void ForEach(const M& v, F&& f, const std::string& at) {
        f(v, at);
    }
};
template <>
struct Numbers<Vec2> {
    static constexpr bool kSupported = true;
    template <class F>
    static void ForEach(const Vec2& v, F&& f, const std::string& at) {
        f(v.x, at + "[0]");
        f(v.y, at + "[1]");
    }
};
template <>
struct Numbers<Vec3> {
    static constexpr bool kSupported = true;
    template <class F>
    static void ForEach(const Vec3& v, F&& f, const std::string& at) {
        f(v.x, at + "[0]");
        f(v.y, at + "[1]");
        f(v.z, at + "[2]");
    }
};
template <class E>
struct Numbers<std::vector<E>> {
    static constexpr bool kSupported = Numbers<E>::kSupported;
    template <class F>
    static void ForEach(const std::vector<E>& v, F&& f, const std::string& at) {
        for (size_t i = 0; i < v.size(); ++i) Numbers<E>::ForEach(v[i], f, at + JsonIndex(i));
    }
};

/// Reports each number of `v` outside `range`, at its own path; false when any.
template <class M>
bool CheckRange(const M& v, const Range& range, Unit unit, LoadContext& c);
/// The error text for a number outside a range (the value printed as its type holds it).
std::string OutOfRange(float value, const Range& range, Unit unit);
std::string OutOfRange(double value, const Range& range, Unit unit);
std::string OutOfRange(int value, const Range& range, Unit unit);

/// References and other values that can name nothing.
template <class M>
constexpr bool kNullable = std::is_class_v<M>&& std::is_constructible_v<bool, const M&>;

template <class M>
bool IsSet(const M& v) {
    if constexpr (IsVector<M>::value) {
        for (auto& e : v)
            if (!IsSet(e)) return false;
        return true;
    } else if constexpr (kNullable<M>) {
        return static_cast<bool>(v);
    } else {
        return true;
    }
}

template <class M>
std::string TypeNameOf();

/// What an operation's parameter type becomes in data.
template <class A>
struct Param {
    static constexpr bool kSupported = false;
};
}  // namespace registry_detail

/// Fills in one registered type; see the top of this file.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& t) : type_(&t) {}

    /// What the type is, for designers (one or two sentences).
    TypeBuilder& Doc(std::string doc) {
        type_->doc = std::move(doc);
        return *this;
    }

    /// A designer field: data key `name`, the member it fills, a doc line and rules.
    template <class M, class Owner, class... Rules>
    TypeBuilder& Field(std::string name, M Owner::*member, std::string doc, const Rules&... rules);

    /// An operation data may call: `fn()` or `fn(argument)`; a result is ignored.
    template <class R, class Owner>
    TypeBuilder& Method(std::string name, R (Owner::*fn)(), std::string doc);
    template <class R, class Owner, class A>
    TypeBuilder& Method(std::string name, R (Owner::*fn)(A), std::string doc);

    /// Takes over the fields and operations that a base class describes.
    template <class Base>
    TypeBuilder& Inherit();

    /// A builder whose additions go nowhere (a repeated registration).
    static TypeBuilder Discarded() {
        auto scratch = std::make_shared<TypeInfo>();
        TypeBuilder b(*scratch);
        b.scratch_ = std::move(scratch);
        return b;
    }

private:
    TypeInfo* type_;
    std::shared_ptr<TypeInfo> scratch_;
};

// ---- templates -------------------------------------------------------------------------------

/// A registered struct inside a field: {field: value, …}, read through its description.
template <class T>
requires registry_detail::Described<T> &&(!std::is_base_of_v<Component, T>)struct FieldCodec<T, void> {
    static constexpr const char* kType = "struct";
    static bool Read(T& v, const Json& j, LoadContext& c) {
        const TypeInfo* type = TypeRegistry::Get().Find(typeid(T));
        if (!type) {
            c.Error("this value's type is not registered");
            return false;
        }
        if (!j.is_object()) {
            c.Error("expected {\"field\": value, …} (a " + type->name + ")");
            return false;
        }
        // Read in place: references inside the struct are resolved later through pointers to
        // its own fields (a failed load is thrown away as a whole, so a half-read value never
        // stays).
        v = T{};
        return type->ReadAll(&v, j, c);
    }
    static Json Write(const T& v) {
        Json out = Json::object();
        if (const TypeInfo* type = TypeRegistry::Get().Find(typeid(T)))
            for (auto& f : type->fields) out[f.name] = f.Write(&v);
        return out;
    }
};

namespace registry_detail {
template <class M>
std::string TypeNameOf() {
    if constexpr (IsVector<M>::value) {
        return "list of " + TypeNameOf<typename IsVector<M>::Element>();
    } else if constexpr (IsRef<M>::value) {
        using Target = typename IsRef<M>::Target;
        if constexpr (std::is_same_v<Target, SceneObject>) return "object";
        else return "object with " + WithArticle(NameOf(typeid(Target)));
    } else if constexpr (std::is_enum_v<M>) {
        return "one of " + FieldCodec<M>::Names();
    } else if constexpr (Described<M> && !std::is_base_of_v<Component, M>) {
        return NameOf(typeid(M));
    } else {
        return FieldCodec<M>::kType;
    }
}

template <class M>
bool CheckRange(const M& v, const Range& range, Unit unit, LoadContext& c) {
    bool ok = true;
    Numbers<M>::ForEach(
        v,
        [&](auto x, const std::string& at) {
            if (static_cast<double>(x) >= range.min && static_cast<double>(x) <= range.max) return;
            if (!at.empty()) c.PushPath(at);
            c.Error(OutOfRange(x, range, unit));
            if (!at.empty()) c.PopPath();
            ok = false;
        },
        std::string());
    return ok;
}

template <>
struct Param<bool> {
    static constexpr bool kSupported = true;
    static constexpr MethodInfo::Param kKind = MethodInfo::Param::kBool;
};
template <>
struct Param<int> {
    static constexpr bool kSupported = true;
    static constexpr MethodInfo::Param kKind = MethodInfo::Param::kInt;
};
template <>
struct Param<float> {
    static constexpr bool kSupported = true;
    static constexpr MethodInfo::Param kKind = MethodInfo::Param::kFloat;
};
template <>
struct Param<std::string> {
    static constexpr bool kSupported = true;
    static constexpr MethodInfo::Param kKind = MethodInfo::Param::kString;
};
template <class P>
requires std::is_same_v<P, SceneObject*> || std::is_same_v<P, Transform*> ||
    std::is_base_of_v<Component, std::remove_pointer_t<P>>
struct Param<P> {
    static constexpr bool kSupported = std::is_pointer_v<P>;
    static constexpr MethodInfo::Param kKind = MethodInfo::Param::kObject;
};

/// The argument as the parameter `P` takes it, or null when it does not fit.
template <class P>
std::optional<P> ArgumentAs(const Argument& a) {
    if constexpr (std::is_same_v<P, bool> || std::is_same_v<P, int> || std::is_same_v<P, float> ||
                  std::is_same_v<P, std::string>) {
        const P* v = std::get_if<P>(&a);
        return v ? std::optional<P>(*v) : std::nullopt;
    } else {
        const Ref<SceneObject>* r = std::get_if<Ref<SceneObject>>(&a);
        SceneObject* o = r ? r->get() : nullptr;
        if (!o) return std::nullopt;
        if constexpr (std::is_same_v<P, SceneObject*>) {
            return o;
        } else if constexpr (std::is_same_v<P, Transform*>) {
            return &o->transform;
        } else {
            auto* comp = o->GetComponent<std::remove_pointer_t<P>>();
            return comp ? std::optional<P>(comp) : std::nullopt;
        }
    }
}
}  // namespace registry_detail

template <class T>
template <class M, class Owner, class... Rules>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, M Owner::*member, std::string doc, const Rules&... rules) {
    using namespace registry_detail;
    static_assert(std::is_base_of_v<Owner, T>, "the member belongs to another type");
    FieldInfo f;
    f.name = std::move(name);
    f.doc = std::move(doc);
    [[maybe_unused]] auto apply = [&f](const auto& rule) {
        using R = std::decay_t<decltype(rule)>;
        if constexpr (std::is_same_v<R, Unit>) {
            f.unit = rule;
        } else if constexpr (std::is_same_v<R, Range>) {
            static_assert(Numbers<M>::kSupported, "Range applies to numbers, vectors and lists of them");
            f.range = rule;
        } else if constexpr (std::is_same_v<R, Count>) {
            static_assert(IsVector<M>::value, "Count applies to lists");
            f.count = rule;
        } else if constexpr (std::is_same_v<R, OneOf>) {
            static_assert(std::is_same_v<M, std::string>, "OneOf applies to strings");
            f.oneOf = rule.values;
        } else if constexpr (std::is_same_v<R, RequiredRule>) {
            f.required = true;
        } else {
            static_assert(kAlwaysFalse<R>, "a field rule is a Unit, Range, Count, OneOf or kRequired");
        }
    };
    (apply(rules), ...);
    f.typeName_ = &TypeNameOf<M>;
    f.read_ = [member, range = f.range, oneOf = f.oneOf, unit = f.unit](void* self, const Json& j, LoadContext& c) {
        M& v = Self<T>(self).*member;
        if (!FieldCodec<M>::Read(v, j, c)) return false;
        if constexpr (Numbers<M>::kSupported) {
            if (range && !CheckRange(v, *range, unit, c)) return false;
        }
        if constexpr (std::is_same_v<M, std::string>) {
            if (!oneOf.empty() && std::find(oneOf.begin(), oneOf.end(), v) == oneOf.end()) {
                std::string names;
                for (auto& n : oneOf) names += (names.empty() ? "" : ", ") + n;
                c.Error("unknown value \"" + v + "\" (expected one of " + names + ")");
                return false;
            }
        }
        return true;
    };
    f.write_ = [member](const void* self) { return FieldCodec<M>::Write(Self<T>(self).*member); };
    f.isSet_ = [member](const void* self) { return registry_detail::IsSet(Self<T>(self).*member); };
    if constexpr (IsVector<M>::value) f.length_ = [member](const void* self) { return (Self<T>(self).*member).size(); };
    type_->fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class R, class Owner>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, R (Owner::*fn)(), std::string doc) {
    static_assert(std::is_base_of_v<Owner, T> && std::is_base_of_v<Component, T>, "operations belong to components");
    MethodInfo m;
    m.name = std::move(name);
    m.doc = std::move(doc);
    m.call_ = [fn](Component& c, const Argument& a) {
        if (!std::holds_alternative<std::monostate>(a)) return false;
        (static_cast<T&>(c).*fn)();
        return true;
    };
    type_->methods.push_back(std::move(m));
    return *this;
}

template <class T>
template <class R, class Owner, class A>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, R (Owner::*fn)(A), std::string doc) {
    using namespace registry_detail;
    using P = std::conditional_t<std::is_same_v<std::remove_cvref_t<A>, std::string_view>, std::string,
                                 std::remove_cvref_t<A>>;
    static_assert(std::is_base_of_v<Owner, T> && std::is_base_of_v<Component, T>, "operations belong to components");
    static_assert(Param<P>::kSupported,
                  "an operation bound in data takes bool, int, float, std::string, SceneObject*, Transform* or a "
                  "component pointer");
    MethodInfo m;
    m.name = std::move(name);
    m.doc = std::move(doc);
    m.param = Param<P>::kKind;
    m.paramName_ = [] {
        if constexpr (Param<P>::kKind != MethodInfo::Param::kObject) return TypeNameOf<P>();
        else if constexpr (std::is_same_v<P, SceneObject*> || std::is_same_v<P, Transform*>)
            return std::string("object");
        else return "object with " + WithArticle(NameOf(typeid(std::remove_pointer_t<P>)));
    };
    m.call_ = [fn](Component& c, const Argument& a) {
        std::optional<P> arg = ArgumentAs<P>(a);
        if (!arg) return false;
        (static_cast<T&>(c).*fn)(*arg);
        return true;
    };
    if constexpr (Param<P>::kKind == MethodInfo::Param::kObject && !std::is_same_v<P, SceneObject*> &&
                  !std::is_same_v<P, Transform*>)
        m.accepts_ = [](const SceneObject& o) { return o.GetComponent<std::remove_pointer_t<P>>() != nullptr; };
    type_->methods.push_back(std::move(m));
    return *this;
}

template <class T>
template <class Base>
TypeBuilder<T>& TypeBuilder<T>::Inherit() {
    static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>, "Inherit takes a base class");
    static_assert(std::is_base_of_v<Component, T>, "plain data types do not inherit descriptions");
    static_assert(registry_detail::Described<Base>, "the base class has no Describe");
    // Base readers reach the object through its Component*, which a T is.
    TypeInfo base;
    TypeBuilder<Base> b(base);
    Base::Describe(b);
    for (auto& f : base.fields) type_->fields.push_back(f);
    for (auto& m : base.methods) type_->methods.push_back(m);
    return *this;
}

template <class T>
TypeBuilder<T> TypeRegistry::Register(std::string name) {
    if (Find(std::type_index(typeid(T))) || Find(name)) return TypeBuilder<T>::Discarded();
    auto t = std::make_unique<TypeInfo>();
    t->name = std::move(name);
    t->type = typeid(T);
    if constexpr (std::is_base_of_v<Component, T>) {
        static_assert(!std::is_abstract_v<T>, "register concrete types; a base is described for Inherit only");
        t->kind = TypeInfo::Kind::kComponent;
        t->add = [](SceneObject& o) -> Component* { return o.AddComponent<T>(); };
    } else {
        t->kind = TypeInfo::Kind::kRecord;
        t->make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        if constexpr (requires(const T& v, LoadContext& c) {
                          { v.Validate(c) } -> std::same_as<bool>;
                      })
            t->validate = [](const void* self, LoadContext& c) { return static_cast<const T*>(self)->Validate(c); };
    }
    TypeInfo& ref = *t;
    byType_[ref.type] = &ref;
    byName_[ref.name] = std::move(t);
    TypeBuilder<T> builder(ref);
    if constexpr (registry_detail::Described<T>) T::Describe(builder);
    return builder;
}
