/*
 * Fills a picture field from JSON: null clears it, and a reference is loaded through the asset
 * database, with `v` changed only once the picture is there, so a failed read keeps the old value.
 */
#include "platform/assets/picture.h"

#include "platform/assets/asset_database.h"
#include "platform/assets/asset_load_context.h"

bool FieldCodec<PictureRef>::Read(PictureRef& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v = PictureRef{};
        return true;
    }
    std::string name, error;
    AssetLoadContext* ctx = ReadAssetReference(j, c, "folder/name.png", name);
    if (!ctx) return false;
    std::shared_ptr<const Sprite> sprite = ctx->assets().LoadPicture(name, error);
    if (!sprite) {
        c.Error(error);
        return false;
    }
    v.name = std::move(name);
    v.sprite = std::move(sprite);
    return true;
}
