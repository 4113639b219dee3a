#pragma once
// Where the game keeps what it writes between runs: the settings store, the analytics log.

#include <filesystem>
#include <optional>
#include <string_view>

/// The per-user data folder: $XDG_DATA_HOME/boardbrawl, else ~/.local/share/boardbrawl.
/// Reads the environment; does not create the folder.
std::filesystem::path DefaultDataDir();

/// The rule behind DefaultDataDir(), with the environment passed in. `xdgDataHome` counts
/// only when it is an absolute path (relative values are ignored, as the XDG base directory
/// rules ask); `home` is $HOME. With neither usable the folder is "boardbrawl" under the
/// working directory.
std::filesystem::path ResolveDataDir(std::optional<std::string_view> xdgDataHome, std::optional<std::string_view> home);
