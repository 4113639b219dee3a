#pragma once
// Builds the objects of one scene file ({"settings": {…}, "objects": [OBJECT, …]}) and
// checks its settings, for the scene manager and the asset checker. The caller opens the
// batch and commits it (the scene is then complete) or aborts it (any error).

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class AssetDatabase;
class SceneObject;
class World;
struct SceneSetting;

struct SceneBuild {
    /// The scene's root objects, in file order.
    std::vector<SceneObject*> roots;
    /// Checked settings, applied with ApplySceneSettings when the scene is activated.
    std::vector<std::pair<const SceneSetting*, nlohmann::json>> settings;
    /// "file: $.path: what" for every problem; the build is good only when empty.
    std::vector<std::string> errors;
};

/// Builds scene `name` ("scenes/main") into `world`'s active scene. Call inside an open batch.
/// Returns false with `out.errors` when anything is wrong.
bool BuildScene(World& world, AssetDatabase& db, std::string_view name, SceneBuild& out);
/// Applies the checked settings of a built scene.
void ApplySceneSettings(World& world, const SceneBuild& build);
