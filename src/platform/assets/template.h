#pragma once
// Templates (prefabs): a parsed tree file {"root": OBJECT} that the loader builds copies of,
// and `TemplateRef`, the designer field that names one ({"asset": "templates/coin"}).

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/type_registry.h"

class AssetDatabase;

/// One parsed template file, shared and read-only. Owned by its asset database's cache.
class Template {
public:
    Template(AssetDatabase& db, std::string name, std::string file, std::shared_ptr<const nlohmann::json> json)
        : db_(&db), name_(std::move(name)), file_(std::move(file)), json_(std::move(json)) {}

    /// Asset name, a path under the asset root without ".json" ("templates/coin").
    const std::string& name() const { return name_; }
    /// File path, for messages.
    const std::string& file() const { return file_; }
    /// The root OBJECT of the tree.
    const nlohmann::json& root() const { return (*json_)["root"]; }
    /// The database that loaded it (nested templates resolve there).
    AssetDatabase& database() const { return *db_; }

private:
    AssetDatabase* db_;
    std::string name_;
    std::string file_;
    std::shared_ptr<const nlohmann::json> json_;
};

/// A designer reference to a template. Reading it loads and checks the file; an empty ref
/// (JSON null) names nothing.
struct TemplateRef {
    /// Asset name ("templates/coin"); empty when unset.
    std::string name;
    /// The loaded template; null when unset.
    std::shared_ptr<const Template> asset;

    explicit operator bool() const { return asset != nullptr; }
    const Template* get() const { return asset.get(); }
};

/// {"asset": "templates/coin"} or null. The file must exist and be a template.
template <>
struct FieldCodec<TemplateRef> {
    static constexpr const char* kType = "template";
    static bool Read(TemplateRef& v, const Json& j, LoadContext& c);
    static Json Write(const TemplateRef& v) { return v.asset ? Json{{"asset", v.name}} : Json(nullptr); }
};
