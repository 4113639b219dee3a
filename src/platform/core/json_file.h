#pragma once
// Reading JSON files without exceptions: a parse failure comes back as a message with the line
// and column, ready to be prefixed with the file name.

#include <string>

#include <nlohmann/json.hpp>

namespace JsonFile {
/// Parses `text` into `out`. On failure returns false and sets `error` ("line 3, column 5: …").
bool Parse(const std::string& text, nlohmann::json& out, std::string& error);
/// Reads and parses the file at `path`. On failure returns false and sets `error`.
bool Read(const std::string& path, nlohmann::json& out, std::string& error);
}  // namespace JsonFile
