/*
 * Finds records and templates through the asset database of the current world and turns each
 * failure into a message. Every load first looks up that database, and for records also the
 * registered type, then asks the database for the asset. The caller sees a failure as an empty or
 * null result; Report logs the text and appends it to the caller's list when there is one.
 */
#include "platform/assets/resources.h"

#include "platform/assets/asset_database.h"
#include "platform/core/log.h"

namespace {
void Report(std::vector<std::string>* errors, const std::string& message) {
    Log::Warning(message);
    if (errors) errors->push_back(message);
}

// The current world's database, or null with a message.
AssetDatabase* Database(std::vector<std::string>* errors) {
    World* world = World::CurrentOrNull();
    AssetDatabase* db = world ? world->Get<AssetDatabase>() : nullptr;
    if (!db) Report(errors, "Resources: the current world has no asset database");
    return db;
}

const TypeInfo* TypeOf(std::type_index type, std::vector<std::string>* errors) {
    const TypeInfo* t = TypeRegistry::Get().Find(type);
    if (!t || t->kind != TypeInfo::Kind::kRecord) {
        Report(errors, std::string("Resources: the record type ") + type.name() + " was never registered");
        return nullptr;
    }
    return t;
}
}  // namespace

std::vector<std::shared_ptr<const void>> Resources::detail::LoadAll(std::type_index type, std::string_view folder,
                                                                    std::vector<std::string>* errors) {
    const TypeInfo* t = TypeOf(type, errors);
    AssetDatabase* db = Database(errors);
    // Both lookups run before this test, so one call can report a missing type and a missing
    // database together.
    if (!t || !db) return {};
    std::vector<std::shared_ptr<const void>> out;
    bool failed = false;
    for (const std::string& name : db->ListFolder(folder)) {
        std::string error;
        bool wrongType = false;
        std::shared_ptr<const void> r = db->LoadRecord(name, *t, error, &wrongType);
        if (r) out.push_back(std::move(r));
        else if (!wrongType) {
            // The loop goes on so that each bad file gets its message: with one bad file out of
            // three, two load, yet the result is empty.
            Report(errors, error);
            failed = true;
        }
    }
    if (failed) out.clear();
    return out;
}

std::shared_ptr<const void> Resources::detail::Load(std::type_index type, std::string_view name,
                                                    std::vector<std::string>* errors) {
    const TypeInfo* t = TypeOf(type, errors);
    AssetDatabase* db = Database(errors);
    if (!t || !db) return nullptr;
    std::string error;
    // No wrongType flag is passed, so a file of another type is an error here and is not skipped.
    std::shared_ptr<const void> r = db->LoadRecord(name, *t, error);
    if (!r) Report(errors, error);
    return r;
}

// "boards/start_01" already has a slash, so it gets no "templates/" in front.
std::string Resources::TemplateName(std::string_view name) {
    return name.find('/') == std::string_view::npos ? "templates/" + std::string(name) : std::string(name);
}

TemplateRef Resources::LoadTemplate(std::string_view name, std::vector<std::string>* errors) {
    std::string full = TemplateName(name);
    AssetDatabase* db = Database(errors);
    if (!db) return {};
    std::string error;
    TemplateRef ref;
    ref.asset = db->LoadTemplate(full, error);
    if (!ref.asset) {
        Report(errors, error);
        return {};
    }
    ref.name = full;
    return ref;
}
