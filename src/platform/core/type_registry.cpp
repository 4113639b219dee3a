/*
 * Puts the registry's type descriptions to work: filling objects from JSON, wording rules and
 * errors, and printing the designers' reference. ReadAll passes each key of the data to ReadField
 * and ends with CheckComplete, which judges what no single key can show, such as a required field
 * left out. A vector of flags, index for index with the type's fields, carries what was given from
 * one to the other. Errors go to the LoadContext, and the returned bool says only whether reading
 * succeeded. Ranges and counts are worded by the same helpers in errors and in the reference, so
 * both read alike.
 */
#include "platform/core/type_registry.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>

namespace {
std::string Bound(double v) { return fmt::format("{}", v); }

std::string CountText(const Count& c) {
    // Equal bounds are tested first, so Count{2, 2} reads "2 item(s)"; Count{1} keeps the default
    // maximum and reads "at least 1 item(s)", and Count{1, 3} reads "1..3 items".
    if (c.min == c.max) return fmt::format("{} item(s)", c.min);
    if (c.max == SIZE_MAX) return fmt::format("at least {} item(s)", c.min);
    return fmt::format("{}..{} items", c.min, c.max);
}

std::string RangeText(const Range& r) {
    // An infinite bound stands for one that was not set, so AtLeast(0) reads "at least 0" and
    // Range{0, 2} reads "0..2".
    if (r.max == HUGE_VAL) return "at least " + Bound(r.min);
    if (r.min == -HUGE_VAL) return "at most " + Bound(r.max);
    return Bound(r.min) + ".." + Bound(r.max);
}

std::string Pad(std::string s, size_t width) {
    // Text already wider than the column is kept whole, never cut.
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}
}  // namespace

const char* UnitSymbol(Unit unit) {
    switch (unit) {
        case Unit::kNone:
            return "";
        case Unit::kMetres:
            return "m";
        case Unit::kSeconds:
            return "s";
        case Unit::kKilograms:
            return "kg";
        case Unit::kDegrees:
            return "deg";
        case Unit::kDegreesPerSecond:
            return "deg/s";
        case Unit::kMetresPerSecond:
            return "m/s";
        case Unit::kPerSecond:
            return "1/s";
        case Unit::kHertz:
            return "Hz";
        case Unit::kNewtons:
            return "N";
        case Unit::kNewtonSeconds:
            return "N s";
        case Unit::kPixels:
            return "px";
        case Unit::kUiUnits:
            return "ui units";
        case Unit::kGravities:
            return "g";
        case Unit::kSquareMetresPerSquareSecond:
            return "m2/s2";
    }
    // Reached only by a value that is none of the enumerators. With no default label in the
    // switch, a compiler that checks switches can point out a unit added to the enum but not here.
    return "";
}

std::string FieldInfo::Rules() const {
    std::vector<std::string> parts;
    if (unit != Unit::kNone) parts.emplace_back(UnitSymbol(unit));
    if (range) parts.push_back(RangeText(*range));
    if (count) parts.push_back(CountText(*count));
    if (!oneOf.empty()) {
        std::string names;
        // Joined with a bar because commas separate the rules themselves: "a | b, required".
        for (auto& n : oneOf) names += (names.empty() ? "" : " | ") + n;
        parts.push_back(names);
    }
    if (required) parts.emplace_back("required");
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

std::string registry_detail::NameOf(const std::type_info& type) {
    // Looked up at each call, so a type registered after a field that mentions it was described
    // still appears under its data name.
    if (const TypeInfo* t = TypeRegistry::Get().Find(std::type_index(type))) return t->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its result with malloc, so it is freed here once copied into name;
    // after a failure the pointer is null and free does nothing.
    std::free(demangled);
    return name;
}

namespace {
// Takes the value as text so that each overload below can format it in its own type. A 5 against
// Range{0, 2} in metres gives "must be 0..2 m, not 5".
std::string OutOfRangeText(const std::string& value, const Range& range, Unit unit) {
    std::string u = unit == Unit::kNone ? "" : std::string(" ") + UnitSymbol(unit);
    return "must be " + RangeText(range) + u + ", not " + value;
}
}  // namespace

std::string registry_detail::WithArticle(const std::string& name) {
    const bool vowel = !name.empty() && std::string_view("AEIOUaeiou").find(name[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + name;
}

std::string registry_detail::OutOfRange(float value, const Range& range, Unit unit) {
    // Formatted as a float on purpose: 0.1f prints as 0.1, but widened to double it would print as
    // 0.10000000149011612.
    return OutOfRangeText(fmt::format("{}", value), range, unit);
}
std::string registry_detail::OutOfRange(double value, const Range& range, Unit unit) {
    return OutOfRangeText(fmt::format("{}", value), range, unit);
}
std::string registry_detail::OutOfRange(int value, const Range& range, Unit unit) {
    return OutOfRangeText(fmt::format("{}", value), range, unit);
}

// ---- types -----------------------------------------------------------------------------------

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    // The first match wins. The pointer refers into the vector, so adding another field to the
    // type may invalidate it.
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

bool TypeInfo::ReadField(void* self, std::string_view key, const Json& value, LoadContext& c,
                         std::vector<bool>* given) const {
    // Lives until the method returns, so errors from the field's reader and the unknown-field
    // error below are both reported under this key.
    PathPart part(c, JsonKey(key));
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name != key) continue;
        if (given) {
            // Lets a caller start with an empty vector; flags already set are kept. The flag is
            // set before the value is read, so a field with a bad value is not also reported as
            // missing.
            given->resize(fields.size());
            (*given)[i] = true;
        }
        return fields[i].Read(self, value, c);
    }
    std::string known;
    for (auto& f : fields) known += (known.empty() ? "" : ", ") + f.name;
    c.Error("unknown field of " + name + " (fields: " + (known.empty() ? "none" : known) + ")");
    return false;
}

bool TypeInfo::ReadAll(void* self, const Json& data, LoadContext& c,
                       std::initializer_list<std::string_view> skip) const {
    std::vector<bool> given(fields.size());
    bool ok = true;
    for (auto& [key, value] : data.items()) {
        // Keys named in skip are left to the caller; without this they would be reported as
        // unknown fields.
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        // ReadField stands to the left of && so that it runs even after an earlier key failed, and
        // one load reports the errors of all keys.
        ok = ReadField(self, key, value, c, &given) && ok;
    }
    // Also called first, so missing fields are reported even when a key failed.
    return CheckComplete(self, given, c) && ok;
}

bool TypeInfo::CheckComplete(const void* self, const std::vector<bool>& given, LoadContext& c) const {
    bool ok = true;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldInfo& f = fields[i];
        // The flags may be fewer than the fields, for instance empty when no known key was read; a
        // field past their end counts as not given.
        const bool present = i < given.size() && given[i];
        // A default value does not satisfy a required field: data must give it, and what it gives
        // must name something.
        if (f.required && !(present && f.IsSet(self))) {
            c.Error(name + ": " +
                    (present ? "the required field \"" + f.name + "\" names nothing"
                             : "missing required field \"" + f.name + "\"") +
                    " (" + f.TypeName() + ": " + f.doc + ")");
            ok = false;
        } else if (f.count && (f.Length(self) < f.count->min || f.Length(self) > f.count->max) &&
                   (present || f.required)) {
            // An optional list that was left out does not get here, whatever its default length.
            // With Count{1}, leaving the key out passes, but giving [] reports "expected at least
            // 1 item(s), not 0".
            c.Error(fmt::format("{}.{}: expected {}, not {}", name, f.name, CountText(*f.count), f.Length(self)));
            ok = false;
        }
    }
    return ok;
}

// ---- the registry ----------------------------------------------------------------------------

TypeRegistry& TypeRegistry::Get() {
    // Built on the first call, so it exists whenever registration code first asks for it.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    // The map's transparent comparison allows a search by string_view without building a
    // std::string.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    // Points to a TypeInfo owned by byName_, so an entry must not leave that map while byType_
    // still refers to it.
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& [name, t] : byName_) out.push_back(t.get());
    return out;
}

std::string TypeRegistry::Reference() const {
    size_t components = 0, records = 0;
    for (auto& [name, t] : byName_) (t->kind == TypeInfo::Kind::kComponent ? components : records)++;
    // Doubled braces print as single ones; only the two plain {} take the counts.
    std::string out = fmt::format(
        "boardbrawl designer types. Component types: {}; plain data types (records and structs): {}.\n"
        "\n"
        "A component is {{\"type\": NAME, field: value, ...}} in an object's \"components\"; a record is a\n"
        "file {{\"type\": NAME, field: value, ...}}; a struct is {{field: value, ...}} inside a field.\n"
        "Ranges are inclusive (for a vector or a list: each number). A required field must be given (an\n"
        "instance's override may give it) and a required reference must name something.\n"
        "\n"
        "Values are written as:\n"
        "  bool        true or false\n"
        "  int         a whole number that fits 32 bits\n"
        "  float       a finite number\n"
        "  string      \"text\"\n"
        "  Vec2, Vec3  [x, y], [x, y, z]\n"
        "  rotation    Euler angles [x, y, z] in degrees, or a quaternion {{\"x\", \"y\", \"z\", \"w\"}}\n"
        "  colour      [r, g, b] or [r, g, b, a], each at least 0 (above 1 glows), or \"#RRGGBB\", \"#RRGGBBAA\"\n"
        "  curve       [[time, value, inTangent, outTangent], ...] or {{\"linear\": [t0, v0, t1, v1]}}\n"
        "  one of ...  the name of a value, as a string\n"
        "  object      {{\"ref\": \"Child/Path\"}}, a path in the file's own tree, or null; \"object with a\n"
        "              TYPE\" must carry that component\n"
        "  template    {{\"asset\": \"templates/name\"}} or null\n"
        "  material    a name in materials.json, or {{\"color\": ..., \"emission\": ..., \"transparent\": ...}}\n"
        "  event list  [{{\"target\": {{\"ref\": path}}, \"component\": TYPE (optional), \"method\": OPERATION,\n"
        "              \"argument\": value (when the operation takes one)}}, ...]: the calls, in order\n",
        components, records);
    for (auto& [name, t] : byName_) {
        out += fmt::format("\n{} ({})\n", t->name, t->kind == TypeInfo::Kind::kComponent ? "component" : "record");
        if (!t->doc.empty()) out += "  " + t->doc + "\n";
        // Columns as wide as their widest entry, but a long enumeration does not widen them.
        constexpr size_t kMaxColumn = 32;
        // Measured afresh for each type, so long names in one do not widen the columns of another.
        size_t nameW = 0, typeW = 0, rulesW = 0;
        for (auto& f : t->fields) {
            nameW = std::max(nameW, f.name.size());
            typeW = std::max(typeW, std::min(kMaxColumn, f.TypeName().size()));
            rulesW = std::max(rulesW, std::min(kMaxColumn, f.Rules().size()));
        }
        for (auto& f : t->fields) {
            // Past an overlong entry the line no longer keeps to the columns.
            std::string type = f.TypeName(), rules = f.Rules();
            std::string line = "    " + Pad(f.name, nameW) + "  " + Pad(type, typeW) + "  ";
            // When the type overflows its column, the rules are not padded, and if there are none
            // the second gap is dropped too, so the doc follows after two spaces.
            line +=
                (type.size() > typeW ? rules : Pad(rules, rulesW)) + (rules.empty() && type.size() > typeW ? "" : "  ");
            line += f.doc;
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
        }
        if (!t->methods.empty()) {
            size_t w = 0;
            // The 2 is for the parentheses: Activate without a parameter takes 8 + 0 + 2 = 10
            // characters.
            for (auto& m : t->methods) w = std::max(w, m.name.size() + m.ParamName().size() + 2);
            out += "  operations:\n";
            for (auto& m : t->methods) out += "    " + Pad(m.name + "(" + m.ParamName() + ")", w) + "  " + m.doc + "\n";
        }
    }
    return out;
}
