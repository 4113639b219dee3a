#include "platform/core/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "platform/core/log.h"

Trace::~Trace() { Close(); }

bool Trace::Open(const std::string& path, std::string* error) {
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

namespace {
// Game values are floats; written as doubles they would show float noise (0.15000000596).
// Seven significant digits say what the float holds.
void RoundFloats(nlohmann::json& j) {
    if (j.is_number_float()) {
        double v = j.get<double>();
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
            nlohmann::json& v = line[it.key()] = it.value();
            RoundFloats(v);
        }
    std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    s.push_back('\n');
    std::fwrite(s.data(), 1, s.size(), file_);
    std::fflush(file_);
}
