#include "platform/core/trace.h"

#include <cmath>

#include "platform/core/log.h"

Trace::~Trace() { Close(); }

bool Trace::Open(const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        Log::Warningf("could not open the trace file {}", path);
        return false;
    }
    return true;
}

void Trace::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Trace::Write(std::string_view type, const nlohmann::json& fields, uint64_t frame, double time) {
    if (!file_) return;
    nlohmann::json line = {{"frame", frame}, {"time", std::round(time * 1e6) / 1e6}, {"type", type}};
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    s.push_back('\n');
    std::fwrite(s.data(), 1, s.size(), file_);
    std::fflush(file_);
}
