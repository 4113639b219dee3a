/*
 * Checks the identifier of a skin record and tells the type registry which fields the skin structs
 * take from their files. Limits on a single value, such as a cost of at least 0, stand in the
 * field list, while Validate holds the rules a range cannot express.
 */
#include "skins/skin_data.h"

#include "flow/store_keys.h"

bool SkinData::Validate(LoadContext& c) const {
    PathPart field(c, ".identifier");
    if (identifier.empty()) {
        c.Error("must not be empty: it names the skin and is the settings key of its bought flag");
        return false;
    }
    // The clash would work both ways: SetBought writes 1 under the identifier and IsBought reads
    // it there, so a game value that happens to be 1 would make the skin count as bought without a
    // purchase.
    if (StoreKey::IsFixedKey(identifier)) {
        c.Error("\"" + identifier + "\" is a settings key of the game's own: buying the skin would overwrite it");
        return false;
    }
    return true;
}

void SkinData::Describe(TypeBuilder<SkinData>& type) {
    type.Doc("One skin of the catalogue (a file under SkinDatas/): what a character wears on its head, and its price")
        .Field("identifier", &SkinData::identifier, "Unique name of the skin; also the settings key of its bought flag",
               kRequired)
        .Field("skinTemplate", &SkinData::skinTemplate, "The object the character wears (meshes only)", kRequired)
        .Field("attachmentPoint", &SkinData::attachmentPoint, "Where on the character it goes")
        .Field("offset", &SkinData::offset, "Local position relative to the attachment point", Unit::kMetres)
        .Field("rotation", &SkinData::rotation, "Local rotation relative to the attachment point", Unit::kDegrees)
        .Field("scaling", &SkinData::scaling, "Local scale of the worn object", Range{0, 100})
        .Field("cost", &SkinData::cost, "Price in coins", AtLeast(0))
        .Field("illustrationSprite", &SkinData::illustrationSprite,
               "Picture on its shop button and the reward panel (a PNG under the asset folder); may be absent");
}

// The attachment point is not marked required and its default is Head, so two entries that both
// leave it out name the same point, which SkinSetter::Validate refuses.
void AttachmentPointAndTransform::Describe(TypeBuilder<AttachmentPointAndTransform>& type) {
    type.Doc("An attachment point of a character and the bone or child object worn skins go under")
        .Field("attachmentPoint", &AttachmentPointAndTransform::attachmentPoint, "The attachment point")
        // Checked by the character's SkinSetter once its tree is complete (a reference is not
        // resolved yet while the struct is read).
        .Field("transform", &AttachmentPointAndTransform::transform, "The bone or child object");
}
