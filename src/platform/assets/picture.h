#pragma once
// Pictures as designer data: a PNG file under the asset folder, named with its extension
// ({"asset": "SkinPictures/Crown.png"}), read once by the asset database and shown whole as a
// sprite (a shop button's picture, a reward panel's).

#include <memory>
#include <string>

#include "platform/core/image.h"
#include "platform/core/type_registry.h"

/// A designer reference to a picture file. An empty ref (JSON null) names nothing.
struct PictureRef {
    /// Asset path with its extension ("SkinPictures/Crown.png"); empty when unset.
    std::string name;
    /// The whole picture as a sprite; null when unset.
    std::shared_ptr<const Sprite> sprite;

    explicit operator bool() const { return sprite != nullptr; }
};

/// {"asset": "folder/name.png"} or null. The file must exist and be a PNG picture.
template <>
struct FieldCodec<PictureRef> {
    static constexpr const char* kType = "picture";
    static bool Read(PictureRef& v, const Json& j, LoadContext& c);
    static Json Write(const PictureRef& v) { return v.sprite ? Json{{"asset", v.name}} : Json(nullptr); }
};
