/*
 * Checks how the data folder is chosen, first by passing the two environment values straight to
 * the resolver, then by setting the real variable around a call to the default lookup.
 */
#include "platform/store/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

TEST(DataDir, ResolvesFromTheEnvironment) {
    struct Case {
        const char* name;
        std::optional<std::string_view> xdg;
        std::optional<std::string_view> home;
        std::string expected;
    };
    // Each row differs in which value is usable: an absolute xdg path comes first, then home, then
    // a bare relative folder name.
    const Case cases[] = {
        {"xdg wins over home", "/data", "/home/ann", "/data/boardbrawl"},
        {"xdg alone", "/var/xdg", std::nullopt, "/var/xdg/boardbrawl"},
        {"no xdg: home's .local/share", std::nullopt, "/home/ann", "/home/ann/.local/share/boardbrawl"},
        {"empty xdg counts as unset", "", "/home/ann", "/home/ann/.local/share/boardbrawl"},
        {"relative xdg is ignored", "rel/data", "/home/ann", "/home/ann/.local/share/boardbrawl"},
        {"nothing usable: working folder", std::nullopt, "", "boardbrawl"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveDataDir(c.xdg, c.home).string(), c.expected) << c.name;
    }
}

TEST(DataDir, DefaultReadsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> saved = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DATA_HOME", "/srv/games", 1);
    const std::string resolved = DefaultDataDir().string();
    // Restored before the check, and a variable that was unset is removed again, not left empty.
    if (saved) {
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(resolved, "/srv/games/boardbrawl");
}

}  // namespace
