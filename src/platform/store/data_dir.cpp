/*
 * Gathers the candidate bases from the environment, with the password database standing in for a
 * missing or empty HOME, and passes them to a rule that depends only on its arguments and takes
 * the first usable one.
 */
#include "platform/store/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr std::string_view kAppFolder = "boardbrawl";

std::optional<std::string_view> Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
}

// $HOME can be unset in services and sandboxes; the password database still knows the home.
std::optional<std::string> HomeFromPasswd() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, so a fixed size stands in.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return std::nullopt;
    }
    // pw_dir points into buffer, which is freed on return, so the text is copied.
    return std::string(found->pw_dir);
}
}  // namespace

std::filesystem::path ResolveDataDir(std::optional<std::string_view> xdgDataHome,
                                     std::optional<std::string_view> home) {
    if (xdgDataHome && !xdgDataHome->empty()) {
        std::filesystem::path base(*xdgDataHome);
        if (base.is_absolute()) return base / kAppFolder;
    }
    if (home && !home->empty()) {
        return std::filesystem::path(*home) / ".local" / "share" / kAppFolder;
    }
    return std::filesystem::path(kAppFolder);
}

std::filesystem::path DefaultDataDir() {
    std::optional<std::string_view> home = Env("HOME");
    // Declared outside the branch because home may come to view its text, which must last until
    // the call below.
    std::optional<std::string> passwdHome;
    if (!home || home->empty()) {
        passwdHome = HomeFromPasswd();
        if (passwdHome) home = *passwdHome;
    }
    return ResolveDataDir(Env("XDG_DATA_HOME"), home);
}
