#pragma once
// Resource loading by folder and by name, from the asset database of the current world.
//
// Layout under the asset root:
//   assets/<Folder>/<name>.json   records, one per file ({"type": "SkinData", …fields}),
//                                 e.g. assets/SkinDatas/, assets/LevelBonuses/
//   assets/templates/<name>.json  templates; LoadTemplate("Ending") reads templates/Ending.json,
//                                 a name with a '/' is a path from the root
//                                 ("templates/boards/start_01")
// Loaded records are shared and read-only, cached by the database.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/assets/template.h"
#include "platform/core/type_registry.h"

namespace Resources {
namespace detail {
std::vector<std::shared_ptr<const void>> LoadAll(std::type_index type, std::string_view folder,
                                                 std::vector<std::string>* errors);
std::shared_ptr<const void> Load(std::type_index type, std::string_view name, std::vector<std::string>* errors);
}  // namespace detail

/// Every record of type T in `folder` (e.g. "SkinDatas"), sorted by file name. Files holding
/// other record types are skipped. Any bad file fails the whole call: the result is empty and
/// the errors are logged (and appended to `errors` when given).
template <class T>
std::vector<std::shared_ptr<const T>> LoadAll(std::string_view folder, std::vector<std::string>* errors = nullptr) {
    std::vector<std::shared_ptr<const T>> out;
    for (auto& p : detail::LoadAll(typeid(T), folder, errors)) out.push_back(std::static_pointer_cast<const T>(p));
    return out;
}

/// One record of type T by name ("LevelBonuses/giant"); null (with the error logged) when
/// missing or bad.
template <class T>
std::shared_ptr<const T> Load(std::string_view name, std::vector<std::string>* errors = nullptr) {
    return std::static_pointer_cast<const T>(detail::Load(typeid(T), name, errors));
}

/// A template by name: "Ending" is templates/Ending.json, "templates/x/y" is itself. Empty
/// (with the error logged) when missing or bad.
TemplateRef LoadTemplate(std::string_view name, std::vector<std::string>* errors = nullptr);
/// The asset name LoadTemplate reads for `name` ("Ending" gives "templates/Ending").
std::string TemplateName(std::string_view name);
}  // namespace Resources
