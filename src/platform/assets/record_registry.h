#pragma once
// Asset records: plain data types (skins, bonuses, poses) read from their own JSON files
// {"type": "SkinData", …fields}. Each type registers its designer fields once, like
// components do:
//
//   RecordRegistry::Get().Register<SkinData>("SkinData")
//       .Field("identifier", &SkinData::identifier)
//       .Field("price", &SkinData::price);
//
// Fields are read by the same `FieldCodec<T>` as component fields (templates by
// {"asset": …}); in-tree references ({"ref": …}) have no tree to point into and are refused.
// Loaded records are shared and read-only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/type_registry.h"

class AssetDatabase;

struct RecordField {
    std::string name;
    std::string typeName;
    std::function<bool(void* record, const Json&, LoadContext&)> read;
    std::function<Json(const void* record)> write;
};

struct RecordType {
    std::string name;
    std::type_index type = typeid(void);
    /// Makes a record with the type's defaults.
    std::function<std::shared_ptr<void>()> make;
    std::vector<RecordField> fields;

    const RecordField* FindField(std::string_view n) const;
};

template <class T>
class RecordTypeBuilder {
public:
    explicit RecordTypeBuilder(RecordType& t) : type_(t) {}

    template <class M>
    RecordTypeBuilder& Field(std::string name, M T::*member) {
        type_.fields.push_back(
            RecordField{std::move(name), FieldCodec<M>::kType,
                        [member](void* r, const Json& j, LoadContext& ctx) {
                            return FieldCodec<M>::Read(static_cast<T*>(r)->*member, j, ctx);
                        },
                        [member](const void* r) { return FieldCodec<M>::Write(static_cast<const T*>(r)->*member); }});
        return *this;
    }

private:
    RecordType& type_;
};

/// All record types of the program, registered once at start-up; registering a name again
/// keeps the first.
class RecordRegistry {
public:
    static RecordRegistry& Get();

    template <class T>
    RecordTypeBuilder<T> Register(std::string name) {
        if (byName_.count(name)) {
            static RecordType scratch;  // a repeated registration writes nowhere
            scratch = RecordType{};
            return RecordTypeBuilder<T>(scratch);
        }
        auto t = std::make_unique<RecordType>();
        t->name = name;
        t->type = typeid(T);
        t->make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        RecordType& ref = *t;
        byType_[ref.type] = &ref;
        byName_[std::move(name)] = std::move(t);
        return RecordTypeBuilder<T>(ref);
    }

    const RecordType* Find(std::string_view name) const;
    const RecordType* Find(std::type_index type) const;

    /// Reads one record of `type` from its parsed file `json` (at `file`, for messages). Null
    /// with `errors` ("file: $.price: expected a whole number") on failure.
    static std::shared_ptr<const void> Read(AssetDatabase& db, const RecordType& type, const Json& json,
                                            const std::string& file, std::vector<std::string>& errors);

private:
    std::map<std::string, std::unique_ptr<RecordType>, std::less<>> byName_;
    std::map<std::type_index, RecordType*> byType_;
};
