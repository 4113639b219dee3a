/*
 * Puts a skin's object under a character's attachment transform and takes it off again. Awake
 * indexes the transforms by point, which SetSkin needs, and Start then picks the first skin: a
 * random one by chance, replaced on the player's character by the registered one if there is one.
 * SetSkin removes the old skin before it adds the new one, so at most one copy is worn.
 * `currentSkinData` and `currentSkinObject` hold what is worn, and RemoveSkin clears both.
 */
#include "skins/skin_setter.h"

#include "flow/level_manager.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/particle_system.h"
#include "skins/skin_manager.h"

void SkinSetter::Awake() {
    attachementsDict.clear();
    for (const AttachmentPointAndTransform& a : attachementPoints)
        attachementsDict.emplace(a.attachmentPoint, a.transform);
}

void SkinSetter::Start() {
    SkinManager* catalogue = SkinManager::Instance.get();
    // Drawn whatever the catalogue, so a character's draws do not depend on it.
    if (Random::value() <= chanceToHaveARandomSkin && catalogue)
        if (SkinRef skin = catalogue->GetRandomSkin()) SetSkin(skin, false);
    // Other characters end here, bare or with their random skin; the level manager and the
    // player's stored choice concern the player's character only.
    if (!isOnPlayer) return;
    if (LevelManager* levels = LevelManager::Instance.get()) levels->currentPlayerSkinSetter = this;
    // Without a registered skin the character keeps what the draw gave it.
    if (SkinRef registered = catalogue ? catalogue->GetRegisteredSkin() : nullptr) SetSkin(registered, false);
}

void SkinSetter::SetSkin(SkinRef skinData, bool skinChangeEffect) {
    if (!skinData) {
        RemoveSkin();
        return;
    }
    // This must be worked out before RemoveSkin clears the worn skin, or each call would count as
    // a change. Putting the same record on again makes a fresh copy but plays no effect.
    const bool changes = skinData != currentSkinData;
    if (isOnPlayer && skinChangeEffect && changes)
        if (ParticleSystem* fx = skinChangePS.get()) fx->Play();
    RemoveSkin();
    currentSkinData = skinData;
    auto point = attachementsDict.find(skinData->attachmentPoint);
    SceneObject* parent = point != attachementsDict.end() ? point->second.get() : nullptr;
    if (!parent) {
        Log::Warningf("{}: no {} attachment point to wear the skin \"{}\" on", object().name(),
                      EnumName(skinData->attachmentPoint), skinData->identifier);
        return;
    }
    SceneObject* worn = Instantiate(skinData->skinTemplate, parent);
    currentSkinObject = worn;
    if (worn) {
        // The three values are local to the attachment transform, so they take hold once the copy
        // hangs under it, and the skin follows that bone or child object.
        worn->transform.SetLocalPosition(skinData->offset);
        worn->transform.SetLocalScale(skinData->scaling);
        worn->transform.SetLocalRotation(skinData->rotation);
    }
    // The effect flag says that a change effect was called for; it is true even when no particle
    // system is set.
    world().TraceEvent("skin_set", {{"character", object().name()},
                                    {"player", isOnPlayer},
                                    {"skin", skinData->identifier},
                                    {"effect", isOnPlayer && skinChangeEffect && changes}});
}

void SkinSetter::RemoveSkin() {
    if (!currentSkinData) return;
    // Traced first, because the identifier is read from the record that the next step lets go.
    world().TraceEvent("skin_removed",
                       {{"character", object().name()}, {"player", isOnPlayer}, {"skin", currentSkinData->identifier}});
    currentSkinData.reset();
    // The copy may already be gone, or may never have been made, so the reference is tested before
    // it is destroyed.
    if (SceneObject* worn = currentSkinObject.get()) world().Destroy(worn);
    currentSkinObject.reset();
}

bool SkinSetter::Validate(std::string& error) const {
    std::map<SkinData::AttachmentPoint, int> seen;
    for (size_t i = 0; i < attachementPoints.size(); ++i) {
        const AttachmentPointAndTransform& a = attachementPoints[i];
        if (!a.transform) {
            error = "attachementPoints[" + std::to_string(i) + "].transform names no object";
            return false;
        }
        // The count is read before it is raised: 0 lets the first entry of a point pass, 1 refuses
        // the second. Awake would otherwise keep the first transform and silently ignore the
        // other.
        if (seen[a.attachmentPoint]++) {
            error = std::string("attachementPoints names the point ") + EnumName(a.attachmentPoint) + " twice";
            return false;
        }
    }
    return true;
}

void SkinSetter::Describe(TypeBuilder<SkinSetter>& type) {
    type.Doc("Puts skins on a character: a random one by chance, and on the player's character the chosen one")
        .Field("chanceToHaveARandomSkin", &SkinSetter::chanceToHaveARandomSkin,
               "Chance that the character starts with a random skin", Range{0, 1})
        .Field("isOnPlayer", &SkinSetter::isOnPlayer, "True only on the player's character")
        .Field("skinChangePS", &SkinSetter::skinChangePS, "Played when the player's skin changes in the shop")
        .Field("attachementPoints", &SkinSetter::attachementPoints,
               "The character's attachment transforms, each point at most once")
        .Method("RemoveSkin", &SkinSetter::RemoveSkin, "Takes the worn skin off");
}
