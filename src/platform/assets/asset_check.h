#pragma once
// The asset checker (`boardbrawl --check-assets`): loads and validates every file under an
// asset folder, reporting each problem as "file: $.json.path: what is wrong".
//
//   build.json          read; every scene it names exists
//   {"root": …}         a template: a copy is built into a scratch world, then thrown away
//   {"objects": …}      a scene: built into a scratch world (settings checked), thrown away
//   {"type": …}         a record: read by its registered type
//   registered files    handed to the check registered for that file name (physics.json, …)
//   registered folders  checked as a whole after their files (rules across the records)
// Any other .json file is an error; files of other kinds (pictures, fonts) are left alone.
// Nothing is woken in the scratch world: components' Awake and the rest never run.
//
// Each broken file is reported once: a file that is not JSON gives one error, and the files
// that use it (nested instances, asset references, at any depth) are not checked, since each of
// their problems would only follow from it. Assets registered as required must exist.

#include <functional>
#include <string>
#include <vector>

class AssetDatabase;
class World;

/// Checks one file of a subsystem: `path` is its full path; append "path: …" problems.
using AssetCheck = std::function<void(const std::string& path, std::vector<std::string>& errors)>;

/// Claims a file by its name under the asset folder ("physics.json", "ui/materials.json").
/// Registering a name again replaces the earlier check.
void RegisterAssetCheck(std::string filename, AssetCheck check);
/// Checks a whole folder of records once its files have been checked one by one, for rules
/// across the files (two skins with one identifier); `db` reads the folder being checked.
using FolderCheck = std::function<void(AssetDatabase& db, std::vector<std::string>& errors)>;
/// Registers a check of the folder `folder` under the asset folder ("SkinDatas"). Registering a
/// folder again replaces the earlier check.
void RegisterFolderCheck(std::string folder, FolderCheck check);
/// Prepares each scratch world the checker builds into (the layer names, for instance).
void RegisterAssetCheckSetup(std::function<void(World&)> setup);
/// An asset every asset folder must have ("templates/Ending"); `why` says what needs it.
/// Registering a name with an empty `why` forgets it.
void RegisterRequiredAsset(std::string name, std::string why);

/// Checks every file under `assetsDir`. Returns true when `errors` gained nothing. The paths
/// of files left unchecked because they use a broken one go to `unchecked` when given.
bool CheckAssets(const std::string& assetsDir, std::vector<std::string>& errors,
                 std::vector<std::string>* unchecked = nullptr);
