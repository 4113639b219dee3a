// boardbrawl: the program. See `boardbrawl --help`.

#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "boardbrawl: %s\n%s", parsed.error.c_str(), Usage().c_str());
        // Exit code 2 marks a command line that could not be parsed; App::Run uses 1 for its own
        // failures.
        return 2;
    }
    return App(std::move(parsed.options)).Run();
}
