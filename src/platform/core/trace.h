#pragma once
// The run's trace: one JSON object per line for every scene load, game event, floating text,
// coin change and log line, each with the frame number and the game time. Tests and tools
// read it; people debug with it. Closed traces cost one branch per event.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <string_view>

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
