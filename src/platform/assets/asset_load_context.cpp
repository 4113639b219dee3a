/*
 * Checks the shape of an asset reference and recovers the asset loader behind a plain LoadContext;
 * `name` is written only on success, so callers need test only the returned pointer.
 */
#include "platform/assets/asset_load_context.h"

AssetLoadContext* ReadAssetReference(const Json& j, LoadContext& c, const char* example, std::string& name) {
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string()) {
        c.Error(std::string("expected {\"asset\": \"") + example + "\"} or null");
        return nullptr;
    }
    auto* ctx = dynamic_cast<AssetLoadContext*>(&c);
    if (!ctx) {
        c.Error("asset references can only be read by the asset loader");
        return nullptr;
    }
    name = j["asset"].get<std::string>();
    return ctx;
}
