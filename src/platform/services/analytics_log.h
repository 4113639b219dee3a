#pragma once
// The local analytics sink: one JSON object per line, appended to a file, in place of the
// publisher's reporting back end.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

class AnalyticsLog {
public:
    /// The file name inside the data folder.
    static constexpr std::string_view kFileName = "analytics.jsonl";

    /// A log that appends to `file`. Nothing is opened until the first record.
    explicit AnalyticsLog(std::filesystem::path file);
    /// A log at `dataDir`/analytics.jsonl.
    static std::unique_ptr<AnalyticsLog> InDataDir(const std::filesystem::path& dataDir);

    /// Appends {"event": event, "time": <UTC, ISO 8601 with milliseconds>, ...fields} as one
    /// line and flushes it. `fields` must be an object (or null for none). Opens the file, and
    /// its folder, on first use. A failure is a warning in the engine log and drops the record;
    /// the next record tries again. Returns whether the line was written.
    bool Append(std::string_view event, const nlohmann::json& fields);

    /// The file the records go to.
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    std::ofstream out_;
};
