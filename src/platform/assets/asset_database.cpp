/*
 * Turns asset names into files under one root and keeps each successful result in a map, so a
 * second request returns the same shared object. Templates and records both start from ReadJson,
 * which checks the name, the file and the syntax before the caller checks the shape; pictures go
 * straight to the PNG reader. A failure gives null and a message and is not stored, so the next
 * request runs its checks again. While a record's fields are read, a RecordContext carries this
 * database along, so a field that names another asset comes back into these same loads.
 */
#include "platform/assets/asset_database.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/asset_load_context.h"
#include "platform/core/image.h"
#include "platform/core/json_file.h"
#include "platform/core/type_registry.h"

namespace fs = std::filesystem;

namespace {
// Reads the fields of one record file; messages are "file: $.price: what is wrong".
class RecordContext final : public AssetLoadContext {
public:
    // Keeps references to the file name and the error list, so both must outlive the context;
    // LoadRecord holds them as locals beside it.
    RecordContext(AssetDatabase& db, const std::string& file, std::vector<std::string>& errors)
        : db_(db), file_(file), errors_(errors) {}

    AssetDatabase& assets() override { return db_; }
    // Takes the JSON path as it stands at the moment of the call, so a reader must report while
    // the field concerned is still on the path.
    void Error(std::string_view message) override {
        errors_.push_back(file_ + ": " + Path() + ": " + std::string(message));
    }
    // Drops the callback and reports at once, because no later step would resolve it.
    void DeferRef(std::string, std::function<bool(SceneObject*)>) override {
        Error("a record has no object tree to refer into; use {\"asset\": …} or null");
    }
    std::string Path() const override {
        std::string p = "$";
        for (auto& part : path_) p += part;
        return p;
    }

private:
    AssetDatabase& db_;
    const std::string& file_;
    std::vector<std::string>& errors_;
};
}  // namespace

// Strips trailing slashes because PathOf adds its own: "assets//" becomes "assets". The size test
// keeps a root of "/" from becoming empty.
AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

AssetDatabase::~AssetDatabase() = default;

std::string AssetDatabase::DefaultRoot() { return BOARDBRAWL_DEFAULT_ASSETS_DIR; }

std::string AssetDatabase::PathOf(std::string_view name) const { return root_ + "/" + std::string(name) + ".json"; }

// Splits the name at its slashes and refuses it on the first bad part: "a/../b" gives "a", then
// "..", and stops there. The loads rely on this to keep the joined path under the root.
bool AssetDatabase::ValidName(std::string_view name, std::string& error) const {
    bool bad = name.empty() || name.front() == '/' || name.back() == '/';
    for (size_t start = 0; !bad && start <= name.size();) {
        size_t slash = name.find('/', start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") bad = true;
        // Must leave the loop here: npos + 1 wraps to 0, and the scan would start over from the
        // front.
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (bad)
        error = "\"" + std::string(name) + "\" is not an asset name (a path under the asset folder, without .json)";
    return !bad;
}

// Only the yes or no matters, so the message is dropped; the error_code overload makes a file
// system failure read as false instead of throwing.
bool AssetDatabase::Exists(std::string_view name) const {
    std::string error;
    std::error_code ec;
    return ValidName(name, error) && fs::is_regular_file(PathOf(name), ec);
}

// Matches the two keys by name in whatever object they appear, and appends without removing
// duplicates. An object's own references come before those nested inside it.
void AssetDatabase::CollectReferences(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (const char* key : {"template", "asset"})
            if (auto it = j.find(key); it != j.end() && it->is_string()) out.push_back(it->get<std::string>());
        for (auto& [key, value] : j.items()) CollectReferences(value, out);
    } else if (j.is_array()) {
        for (auto& value : j) CollectReferences(value, out);
    }
}

std::shared_ptr<const nlohmann::json> AssetDatabase::ReadJson(std::string_view name, std::string& error) {
    // A hit can skip the name check, since names are stored only after passing it.
    if (auto it = json_.find(name); it != json_.end()) return it->second;
    if (!ValidName(name, error)) return nullptr;
    std::string path = PathOf(name);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "no asset \"" + std::string(name) + "\" (" + path + " does not exist)";
        return nullptr;
    }
    auto json = std::make_shared<nlohmann::json>();
    std::string why;
    if (!JsonFile::Read(path, *json, why)) {
        error = path + ": " + why;
        return nullptr;
    }
    json_.emplace(std::string(name), json);
    return json;
}

std::shared_ptr<const Template> AssetDatabase::LoadTemplate(std::string_view name, std::string& error) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    std::shared_ptr<const nlohmann::json> json = ReadJson(name, error);
    if (!json) return nullptr;
    std::string path = PathOf(name);
    if (!json->is_object() || !json->contains("root") || !(*json)["root"].is_object()) {
        error = path + ": $: a template is {\"root\": OBJECT}";
        return nullptr;
    }
    // A stray key fails the whole template, so a misspelt or misplaced one is reported instead of
    // being silently ignored.
    for (auto& [key, value] : json->items()) {
        if (key != "root") {
            error = path + ": $." + key + ": unknown key (a template is {\"root\": OBJECT})";
            return nullptr;
        }
    }
    auto t = std::make_shared<const Template>(*this, std::string(name), path, json);
    templates_.emplace(std::string(name), t);
    return t;
}

std::shared_ptr<const Sprite> AssetDatabase::LoadPicture(std::string_view name, std::string& error) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    if (!ValidName(name, error)) return nullptr;
    // The comparison is exact, so "Crown.PNG" is refused as well as a name without an extension.
    if (fs::path(name).extension() != ".png") {
        error = "\"" + std::string(name) + "\" is not a picture: name a .png file under the asset folder";
        return nullptr;
    }
    const std::string path = root_ + "/" + std::string(name);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "no picture \"" + std::string(name) + "\" (" + path + " does not exist)";
        return nullptr;
    }
    std::shared_ptr<Image> image = Image::LoadPng(path, error);
    if (!image) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::string(name);
    // The sprite's size is the picture's pixel size: a 64 by 32 image gives {64, 32}. It is read
    // before the image pointer is moved away below.
    sprite->size = {static_cast<float>(image->width()), static_cast<float>(image->height())};
    sprite->image = std::move(image);
    pictures_.emplace(std::string(name), sprite);
    return sprite;
}

std::vector<std::string> AssetDatabase::ListFolder(std::string_view folder) const {
    std::vector<std::string> files;
    std::string error;
    if (!ValidName(folder, error)) return {};
    std::error_code ec;
    fs::directory_iterator it(root_ + "/" + std::string(folder), ec), end;
    // Errors end the walk instead of throwing: a folder that cannot be opened gives an empty list.
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        files.push_back(it->path().stem().string());
    }
    // Directory order is unspecified, so sorting keeps the result the same on every machine. The
    // prefix added afterwards is equal for all names and does not disturb the order.
    std::sort(files.begin(), files.end());
    for (auto& f : files) f = std::string(folder) + "/" + f;
    return files;
}

std::shared_ptr<const void> AssetDatabase::LoadRecord(std::string_view name, const TypeInfo& type, std::string& error,
                                                      bool* wrongType) {
    if (wrongType) *wrongType = false;
    // The cache is keyed by name alone, so the stored type is compared before the untyped pointer
    // goes out; RecordRef casts it to its own T on the strength of this check.
    if (auto it = records_.find(name); it != records_.end()) {
        if (it->second.type == type.type) return it->second.value;
        if (wrongType) *wrongType = true;
        error = PathOf(name) + ": $.type: holds another record type, not " + type.name;
        return nullptr;
    }
    std::shared_ptr<const nlohmann::json> json = ReadJson(name, error);
    if (!json) return nullptr;
    std::string path = PathOf(name);
    if (!json->is_object() || !json->contains("type") || !(*json)["type"].is_string()) {
        error = path + ": $: a record is {\"type\": \"RecordType\", …fields}";
        return nullptr;
    }
    const TypeInfo* actual = TypeRegistry::Get().Find((*json)["type"].get<std::string>());
    if (!actual || actual->kind != TypeInfo::Kind::kRecord) {
        error = path + ": $.type: unknown record type \"" + (*json)["type"].get<std::string>() + "\"";
        return nullptr;
    }
    // Types are compared by address, so `type` must be the registry's own entry, as RecordRef
    // passes, and not a copy.
    if (actual != &type) {
        if (wrongType) *wrongType = true;
        error = path + ": $.type: a " + actual->name + " record, not " + type.name;
        return nullptr;
    }
    std::vector<std::string> errors;
    RecordContext ctx(*this, path, errors);
    std::shared_ptr<void> value = actual->make();
    // The validator runs only on a record whose fields were all read, so it need not cope with
    // half-filled values.
    if (!actual->ReadAll(value.get(), *json, ctx, {"type"}) ||
        (actual->validate && !actual->validate(value.get(), ctx))) {
        // The fallback text covers a reader or validator that returns false without reporting
        // anything.
        error = errors.empty() ? path + ": unreadable record" : errors.front();
        for (size_t i = 1; i < errors.size(); ++i) error += "\n" + errors[i];
        return nullptr;
    }
    records_[std::string(name)] = {type.type, value};
    return value;
}

// Drops only the database's share of each object; whoever still holds a shared pointer keeps the
// old version, while later loads build a new one.
void AssetDatabase::ClearCache() {
    json_.clear();
    templates_.clear();
    records_.clear();
    pictures_.clear();
}
