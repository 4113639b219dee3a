#pragma once
// `RecordRef<T>`: the designer field that names a shared, read-only asset record of type T
// ({"asset": "Poses/player_grab"}, a record file {"type": "Pose", …fields}). Reading it loads
// and checks the record through the asset database, which keeps one copy for every reader.

#include <memory>
#include <string>

#include "platform/assets/asset_database.h"
#include "platform/assets/asset_load_context.h"
#include "platform/core/type_registry.h"

template <class T>
struct RecordRef {
    /// Asset name ("Poses/player_grab"); empty when unset.
    std::string name;
    /// The loaded record; null when unset.
    std::shared_ptr<const T> asset;

    explicit operator bool() const { return asset != nullptr; }
    const T* get() const { return asset.get(); }
    const T* operator->() const { return asset.get(); }
    const T& operator*() const { return *asset; }
};

/// {"asset": "Folder/name"} or null. The file must exist and hold a record of type T.
template <class T>
struct FieldCodec<RecordRef<T>> {
    static constexpr const char* kType = "record";
    static bool Read(RecordRef<T>& v, const Json& j, LoadContext& c) {
        if (j.is_null()) {
            v = RecordRef<T>{};
            return true;
        }
        if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string()) {
            c.Error("expected {\"asset\": \"Folder/name\"} or null");
            return false;
        }
        auto* ctx = dynamic_cast<AssetLoadContext*>(&c);
        const TypeInfo* type = TypeRegistry::Get().Find(typeid(T));
        if (!ctx || !type) {
            c.Error(ctx ? "this record type is not registered"
                        : "asset references can only be read by the asset loader");
            return false;
        }
        std::string name = j["asset"].get<std::string>();
        std::string error;
        std::shared_ptr<const void> record = ctx->assets().LoadRecord(name, *type, error);
        if (!record) {
            c.Error(error);
            return false;
        }
        v.name = std::move(name);
        v.asset = std::static_pointer_cast<const T>(record);
        return true;
    }
    static Json Write(const RecordRef<T>& v) { return v.asset ? Json{{"asset", v.name}} : Json(nullptr); }
};
