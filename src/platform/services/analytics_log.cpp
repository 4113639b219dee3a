/*
 * Writes each report as one line of JSON to a file that stays open between records. Append builds
 * the record, opens the file if needed, then writes and flushes. A failed write closes the stream,
 * which sends the next call back through the opening step.
 */
#include "platform/services/analytics_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace {
std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    // Keeps only the part below a second: 1700000000007 ms leaves 7, printed as .007Z.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // n is the length of the date text, so the suffix starts on its terminating zero and continues
    // the same string.
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms));
    return text;
}
}  // namespace

AnalyticsLog::AnalyticsLog(std::filesystem::path file) : file_(std::move(file)) {}

std::unique_ptr<AnalyticsLog> AnalyticsLog::InDataDir(const std::filesystem::path& dataDir) {
    return std::make_unique<AnalyticsLog>(dataDir / kFileName);
}

bool AnalyticsLog::Append(std::string_view event, const nlohmann::json& fields) {
    nlohmann::json record = fields.is_object() ? fields : nlohmann::json::object();
    // Set after the fields are copied, so a field called event or time is replaced by these
    // values.
    record["event"] = event;
    record["time"] = UtcNow();

    if (!out_.is_open()) {
        std::error_code ec;
        // The error code is not examined because a missing folder makes the open below fail, and
        // that is reported.
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
        out_.clear();
        out_.open(file_, std::ios::out | std::ios::app | std::ios::binary);
        if (!out_.is_open()) {
            Log::Warningf("Analytics: could not open {}; the \"{}\" report is dropped", file_.string(), event);
            return false;
        }
    }
    // Invalid UTF-8 in a field is replaced rather than thrown: a report never stops the game.
    out_ << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushing brings a write error to light now, while this record can still be reported as
    // dropped.
    out_.flush();
    if (!out_) {
        Log::Warningf("Analytics: could not write to {}; the \"{}\" report is dropped", file_.string(), event);
        out_.close();  // reopened by the next report
        return false;
    }
    return true;
}
