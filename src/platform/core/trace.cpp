/*
 * Turns trace events into JSON lines in a file. TraceValue and TraceFields only point at the
 * caller's data until ToJson builds the JSON, so that has to happen while the data is alive. Write
 * then puts frame, time and type together with the fields, rounds the floats and appends one line.
 */
#include "platform/core/trace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "platform/core/log.h"

Trace::~Trace() { Close(); }

bool Trace::Open(const std::string& path, std::string* error) {
    // The old file is closed first, so a failed open leaves the trace closed.
    Close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        std::string why = fmt::format("trace {}: cannot create the file ({})", path, std::strerror(errno));
        if (error) *error = why;
        else Log::Warning(why);
        return false;
    }
    return true;
}

void Trace::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

nlohmann::json TraceValue::ToJson() const {
    nlohmann::json out;
    if (!list_) {
        if (write_) write_(target_, out);
        return out;
    }
    // A list reads as JSON's own braced lists do: an object when every element is a pair of
    // a string and a value, an array otherwise.
    out = nlohmann::json::array();
    // Elements are converted first, so the pair test sees finished arrays: {{"x", 1}, {"y", 2}}
    // becomes {"x": 1, "y": 2}, while {1, 2} stays an array.
    for (std::size_t i = 0; i < count_; ++i) out.push_back(items_[i].ToJson());
    const bool pairs = !out.empty() && std::all_of(out.begin(), out.end(), [](const nlohmann::json& e) {
        return e.is_array() && e.size() == 2 && e[0].is_string();
    });
    if (!pairs) return out;
    nlohmann::json object = nlohmann::json::object();
    // emplace keeps the first value when a key is repeated.
    for (auto& e : out) object.emplace(e[0].get<std::string>(), std::move(e[1]));
    return object;
}

nlohmann::json TraceFields::ToJson() const {
    if (made_) return *made_;
    if (count_ == 0) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    for (std::size_t i = 0; i < count_; ++i) out.emplace(std::string(fields_[i].key), fields_[i].value.ToJson());
    return out;
}

namespace {
// Game values are floats; written as doubles they would show float noise (0.15000000596).
// Seven significant digits say what the float holds.
void RoundFloats(nlohmann::json& j) {
    if (j.is_number_float()) {
        double v = j.get<double>();
        // Printing and parsing back turns 0.15000000596 into 0.15. Infinities and NaN are left
        // alone and are dumped as null.
        if (std::isfinite(v)) j = std::stod(fmt::format("{:.7g}", v));
    } else if (j.is_structured()) {
        for (auto& e : j) RoundFloats(e);
    }
}
}  // namespace

void Trace::Write(std::string_view type, const nlohmann::json& fields, uint64_t frame, double time) {
    if (!file_) return;
    nlohmann::json line = {{"frame", frame}, {"time", std::round(time * 1e6) / 1e6}, {"type", type}};
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // A field named frame, time or type replaces the standard value. Rounding works on the
            // copy, so the caller's JSON is unchanged.
            nlohmann::json& v = line[it.key()] = it.value();
            RoundFloats(v);
        }
    // Invalid UTF-8 is replaced, where the default handler would throw.
    std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    s.push_back('\n');
    std::fwrite(s.data(), 1, s.size(), file_);
    // Flushing each line lets readers follow the run and keeps the last events if the program
    // crashes.
    std::fflush(file_);
}
