#pragma once
// The run's trace: one JSON object per line for every scene load, game event, floating text,
// coin change and log line, each with the frame number and the game time. Tests and tools
// read it; people debug with it. Closed traces cost one branch per event.

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

/// One value of a trace event's field, as the call site wrote it: `{"x", p.x}`, `{"to", {x, y}}`
/// (an array, or an object when every element is a key and a value, as JSON's own lists read),
/// a JSON value, or a function that returns the value (for a name that takes work to make).
/// It only refers to what it was given, which lives until the end of the call that writes the
/// event, and becomes JSON only when the trace is open: a closed trace builds nothing.
// The lists' arrays live until the end of the call that writes the event, as long as the
// values and fields are needed: keeping their start is sound here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winit-list-lifetime"
class TraceValue {
public:
    TraceValue() = default;  ///< null
    TraceValue(std::nullptr_t) {}
    TraceValue(const char* text) : target_(text), write_(&WriteText) {}
    TraceValue(std::initializer_list<TraceValue> items) : items_(items.begin()), count_(items.size()), list_(true) {}
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, TraceValue>) TraceValue(const T& value)
        : target_(&value), write_(&WriteOf<T>) {}

    nlohmann::json ToJson() const;

private:
    static void WriteText(const void* text, nlohmann::json& out) { out = static_cast<const char*>(text); }
    template <class T>
    static void WriteOf(const void* value, nlohmann::json& out) {
        const T& v = *static_cast<const T*>(value);
        if constexpr (std::invocable<const T&>) out = v();
        else out = v;
    }

    const void* target_ = nullptr;
    void (*write_)(const void*, nlohmann::json&) = nullptr;
    const TraceValue* items_ = nullptr;
    std::size_t count_ = 0;
    bool list_ = false;
};

/// A trace event's fields: `{{"x", p.x}, {"flying", true}}`, or a JSON object made beforehand.
class TraceFields {
public:
    struct Field {
        Field(std::string_view k, TraceValue v) : key(k), value(v) {}
        std::string_view key;
        TraceValue value;
    };
    TraceFields() = default;  ///< no fields
    TraceFields(std::nullptr_t) {}
    TraceFields(std::initializer_list<Field> fields) : fields_(fields.begin()), count_(fields.size()) {}
    TraceFields(const nlohmann::json& made) : made_(&made) {}

    /// The fields as a JSON object (null when there are none).
    nlohmann::json ToJson() const;

private:
    const Field* fields_ = nullptr;
    std::size_t count_ = 0;
    const nlohmann::json* made_ = nullptr;
};
#pragma GCC diagnostic pop

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Opens (truncates) the trace file. Returns false when it cannot, with the reason in
    /// `error` (naming the file), or as a warning when no `error` is given.
    bool Open(const std::string& path, std::string* error = nullptr);
    void Close();
    bool enabled() const { return file_ != nullptr; }

    /// Writes {"frame":…, "time":…, "type": type, …fields}. `fields` must be an object or null.
    void Write(std::string_view type, const nlohmann::json& fields, uint64_t frame, double time);

private:
    std::FILE* file_ = nullptr;
};
