/*
 * Sends each line, whatever its level, through one function to stderr, the current world's trace
 * and the installed sink, in that order. Turning echo off silences stderr alone.
 */
#include "platform/core/log.h"

#include <cstdio>

#include "platform/core/world.h"

namespace Log {
namespace {
Sink g_sink;
bool g_echo = true;

void Emit(Level level, std::string_view message) {
    // The length is passed explicitly because a string_view need not end in a null character.
    if (g_echo)
        std::fprintf(stderr, "%s%.*s\n", level == Level::Warning ? "warning: " : "", static_cast<int>(message.size()),
                     message.data());
    if (World* w = World::CurrentOrNull())
        w->TraceEvent("log", {{"level", level == Level::Warning ? "warning" : "log"}, {"message", message}});
    // Calling an empty std::function would throw, so an unset or removed sink is skipped.
    if (g_sink) g_sink(level, message);
}
}  // namespace

void Info(std::string_view message) { Emit(Level::Log, message); }
void Warning(std::string_view message) { Emit(Level::Warning, message); }
void SetSink(Sink sink) { g_sink = std::move(sink); }
void SetEcho(bool echo) { g_echo = echo; }
}  // namespace Log
