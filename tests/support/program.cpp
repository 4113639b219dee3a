/*
 * Runs a shell command to completion, collecting its output through a pipe before its exit status.
 */
#include "support/program.h"

#include <sys/wait.h>

#include <cstdio>

ProgramRun RunCommand(const std::string& commandLine) {
    ProgramRun r;
    FILE* p = popen((commandLine + " 2>&1").c_str(), "r");
    if (!p) {
        r.output = "cannot run: " + commandLine;
        return r;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // Comes after the read loop hits end of file; closing sooner could end a still-writing child
    // with SIGPIPE.
    const int st = pclose(p);
    // pclose gives a wait status, not the exit code: on Linux `exit 3` arrives as 768, which
    // WEXITSTATUS turns into 3.
    r.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

ProgramRun RunProgram(const std::string& args) {
    return RunCommand("SDL_VIDEODRIVER=offscreen " + std::string(BOARDBRAWL_BIN) + " " + args);
}
