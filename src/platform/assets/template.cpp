/*
 * Reads a template field by loading the named file at once, so a bad reference fails together with
 * its field.
 */
#include "platform/assets/template.h"

#include "platform/assets/asset_database.h"
#include "platform/assets/asset_load_context.h"

bool FieldCodec<TemplateRef>::Read(TemplateRef& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v = TemplateRef{};
        return true;
    }
    std::string name, error;
    AssetLoadContext* ctx = ReadAssetReference(j, c, "templates/name", name);
    if (!ctx) return false;
    std::shared_ptr<const Template> t = ctx->assets().LoadTemplate(name, error);
    if (!t) {
        c.Error(error);
        return false;
    }
    // Reached only after a successful load; a failed read leaves v unchanged.
    v.name = std::move(name);
    v.asset = std::move(t);
    return true;
}
