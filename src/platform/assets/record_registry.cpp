/*
 * Looks up record types by name or C++ type and reads a JSON object into a fresh record, handing
 * each key to the matching field's reader. Read keeps nothing between calls, and its RecordContext
 * lets field readers report errors and reach the asset database.
 */
#include "platform/assets/record_registry.h"

#include "platform/assets/asset_load_context.h"

namespace {
class RecordContext final : public AssetLoadContext {
public:
    // Holds references only, so the file name and error list must outlive the context.
    RecordContext(AssetDatabase& db, const std::string& file, std::vector<std::string>& errors)
        : db_(db), file_(file), errors_(errors) {}

    AssetDatabase& assets() override { return db_; }
    void Error(std::string_view message) override {
        errors_.push_back(file_ + ": " + Path() + ": " + std::string(message));
    }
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

// A linear search in which the first field of that name wins; null means the type has no such
// field.
const RecordField* RecordType::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

RecordRegistry& RecordRegistry::Get() {
    static RecordRegistry registry;
    return registry;
}

const RecordType* RecordRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const RecordType* RecordRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Goes on after a bad field, so one call reports every problem it meets. Keys absent from the JSON
// leave what make() put in the record.
std::shared_ptr<const void> RecordRegistry::Read(AssetDatabase& db, const RecordType& type, const Json& json,
                                                 const std::string& file, std::vector<std::string>& errors) {
    size_t before = errors.size();
    RecordContext ctx(db, file, errors);
    std::shared_ptr<void> record = type.make();
    for (auto& [key, value] : json.items()) {
        if (key == "type") continue;
        // Pushed before reading and popped after, so an error on the key "price" reads "$.price".
        ctx.PushPath("." + key);
        if (const RecordField* f = type.FindField(key)) {
            f->read(record.get(), value, ctx);
        } else {
            std::string known;
            for (auto& kf : type.fields) known += (known.empty() ? "" : ", ") + kf.name;
            ctx.Error("unknown field of " + type.name + " (fields: " + (known.empty() ? "none" : known) + ")");
        }
        ctx.PopPath();
    }
    // The readers' own results are not looked at: a field counts as failed only if it reported an
    // error.
    if (errors.size() != before) return nullptr;
    return record;
}
