#pragma once
// The skin records of the catalogue, one file each under the resource folder "SkinDatas"
// ({"type": "SkinData", …}): what a character wears, where and how it sits, and what it costs
// in the shop. Records are shared and read-only.
//
// A skin's identifier is also the settings key of its bought flag (an int, 1 when bought), so
// it may be none of the game's own keys (flow/store_keys.h).

#include <memory>
#include <string>
#include <utility>

#include "anim/base/quat.h"
#include "anim/base/vec.h"
#include "platform/assets/picture.h"
#include "platform/assets/template.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"

class SkinData {
public:
    /// Where on a character a skin goes.
    enum class AttachmentPoint { Head = 0 };

    // ---- setup -------------------------------------------------------------------------------
    /// Unique name of the skin and the settings key of its bought flag.
    std::string identifier;
    /// The object the character wears (meshes only; nothing physical).
    TemplateRef skinTemplate;
    /// Where on the character it goes.
    AttachmentPoint attachmentPoint = AttachmentPoint::Head;
    /// Local position of the worn object relative to the attachment point, metres.
    Vec3 offset{};
    /// Local rotation of the worn object.
    Quat rotation{};
    /// Local scale of the worn object.
    Vec3 scaling{1, 1, 1};

    // ---- shop --------------------------------------------------------------------------------
    /// Price in coins.
    int cost = 0;
    /// Picture on its shop button and on the reward panel; may be absent.
    PictureRef illustrationSprite;

    /// Refuses an empty identifier and one that is a key of the game's own.
    bool Validate(LoadContext& c) const;
    /// Registers the designer fields (type_registry.h).
    static void Describe(TypeBuilder<SkinData>& type);
};

/// A skin as the catalogue hands it out: shared, read-only, null for none.
using SkinRef = std::shared_ptr<const SkinData>;

/// A character's bone or child object to which worn objects of one attachment point go.
struct AttachmentPointAndTransform {
    SkinData::AttachmentPoint attachmentPoint = SkinData::AttachmentPoint::Head;
    /// The bone or child object (a reference in the character's tree).
    Ref<SceneObject> transform;

    /// Registers the designer fields (type_registry.h).
    static void Describe(TypeBuilder<AttachmentPointAndTransform>& type);
};

template <>
struct EnumNames<SkinData::AttachmentPoint> {
    static constexpr std::pair<SkinData::AttachmentPoint, const char*> kValues[] = {
        {SkinData::AttachmentPoint::Head, "Head"}};
};
