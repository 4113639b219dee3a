#pragma once
// The engine's log, at the two levels the game uses: log and warning. Lines go to stderr
// (headless runs keep them short) and to the trace when one is open.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace Log {
enum class Level { Log, Warning };

/// Writes one line at the "log" level.
void Info(std::string_view message);
/// Writes one line at the "warning" level.
void Warning(std::string_view message);

template <typename... A>
void Infof(fmt::format_string<A...> f, A&&... a) {
    Info(fmt::format(f, std::forward<A>(a)...));
}
template <typename... A>
void Warningf(fmt::format_string<A...> f, A&&... a) {
    Warning(fmt::format(f, std::forward<A>(a)...));
}

/// Receives every line (the trace and tests listen here). Pass nullptr to remove.
using Sink = std::function<void(Level, std::string_view)>;
void SetSink(Sink sink);
/// Whether lines are also printed to stderr (on by default).
void SetEcho(bool echo);
}  // namespace Log
