#pragma once
// The program: reads the command line, sets up the run's services and the world with its
// systems, loads the starting scene and runs frames, in a window or headless.

#include "app/options.h"

class App {
public:
    explicit App(Options options) : options_(std::move(options)) {}
    /// Runs to the end and returns the process exit status.
    int Run();

private:
    int CheckAssetsAndExit();
    Options options_;
};

/// Registers every component and record type of the program (idempotent).
void RegisterAllTypes();
