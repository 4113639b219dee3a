#pragma once
// Runs the built program, or any command line, the way a user's shell does, and keeps what it
// printed (its standard error included) and its exit status.

#include <string>

struct ProgramRun {
    /// The exit status; -1 when the command could not be run or did not exit by itself.
    int status = -1;
    /// Standard output and standard error, interleaved as written.
    std::string output;
};

/// Runs `commandLine` through the shell, its standard error merged into the output.
ProgramRun RunCommand(const std::string& commandLine);
/// Runs the built program with `args` (split by the shell), drawing with SDL's offscreen video
/// driver so that a run with pictures needs no display.
ProgramRun RunProgram(const std::string& args);
