#pragma once
// The build list (assets/build.json): the scenes of the game by build index,
// {"scenes": ["scenes/loading", "scenes/main", …]}. Index 0 is the scene the program opens with.

#include <string>
#include <vector>

class AssetDatabase;

struct BuildList {
    /// Scene asset names by build index.
    std::vector<std::string> scenes;

    /// Reads build.json of `db`. Returns false with `errors` when it is missing or malformed,
    /// or names a scene file that does not exist.
    static bool Read(AssetDatabase& db, BuildList& out, std::vector<std::string>& errors);
};
