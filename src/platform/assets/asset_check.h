#pragma once
// The asset checker (`boardbrawl --check-assets`): loads and validates every file under an
// asset folder, reporting each problem as "file: $.json.path: what is wrong".
//
//   build.json          read; every scene it names exists
//   {"root": …}         a template: a copy is built into a scratch world, then thrown away
//   {"objects": …}      a scene: built into a scratch world (settings checked), thrown away
//   {"type": …}         a record: read by its registered type
//   registered files    handed to the check registered for that file name (physics.json, …)
// Any other .json file is an error; files of other kinds (pictures, fonts) are left alone.
// Nothing is woken in the scratch world: components' Awake and the rest never run.

#include <functional>
#include <string>
#include <vector>

class World;

/// Checks one file of a subsystem: `path` is its full path; append "path: …" problems.
using AssetCheck = std::function<void(const std::string& path, std::vector<std::string>& errors)>;

/// Claims a file by its name under the asset folder ("physics.json", "ui/materials.json").
/// Registering a name again replaces the earlier check.
void RegisterAssetCheck(std::string filename, AssetCheck check);
/// Prepares each scratch world the checker builds into (the layer names, for instance).
void RegisterAssetCheckSetup(std::function<void(World&)> setup);

/// Checks every file under `assetsDir`. Returns true when `errors` gained nothing.
bool CheckAssets(const std::string& assetsDir, std::vector<std::string>& errors);
