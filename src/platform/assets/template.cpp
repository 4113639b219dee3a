#include "platform/assets/template.h"

#include "platform/assets/asset_database.h"
#include "platform/assets/asset_load_context.h"

bool FieldCodec<TemplateRef>::Read(TemplateRef& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v = TemplateRef{};
        return true;
    }
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string()) {
        c.Error("expected {\"asset\": \"templates/name\"} or null");
        return false;
    }
    auto* ctx = dynamic_cast<AssetLoadContext*>(&c);
    if (!ctx) {
        c.Error("asset references can only be read by the asset loader");
        return false;
    }
    std::string name = j["asset"].get<std::string>();
    std::string error;
    std::shared_ptr<const Template> t = ctx->assets().LoadTemplate(name, error);
    if (!t) {
        c.Error(error);
        return false;
    }
    v.name = std::move(name);
    v.asset = std::move(t);
    return true;
}
