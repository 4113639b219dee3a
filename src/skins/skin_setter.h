#pragma once
// Puts skins on a character: one per character, the player's and the enemies'. On its first
// frame it may put on a random skin (by the character's chance), and on the player's character
// it then registers itself with the level manager and puts on the skin the player has chosen.
// A character is bare or wears exactly one skin: a copy of the skin's template under the
// character's transform for the skin's attachment point.

#include <map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "skins/skin_data.h"

class ParticleSystem;

class SkinSetter final : public Component {
public:
    // ---- designer data ---------------------------------------------------------------------
    /// Chance, 0..1, that the character starts with a random skin.
    float chanceToHaveARandomSkin = 0;
    /// True only on the player's character.
    bool isOnPlayer = false;
    /// Played when the player's skin changes in the shop; may be absent.
    Ref<ParticleSystem> skinChangePS;
    /// The character's attachment transforms: each point at most once.
    std::vector<AttachmentPointAndTransform> attachementPoints;

    // ---- state -------------------------------------------------------------------------------
    /// `attachementPoints` by point, built when created.
    std::map<SkinData::AttachmentPoint, Ref<SceneObject>> attachementsDict;
    /// The worn copy of the skin's template; none when bare.
    Ref<SceneObject> currentSkinObject;
    /// The skin worn; none when bare.
    SkinRef currentSkinData;

    void Awake() override;
    void Start() override;

    /// Puts `skinData` on, replacing the worn one (none: takes the worn one off). With
    /// `skinChangeEffect`, a change of skin on the player's character plays the change effect.
    void SetSkin(SkinRef skinData, bool skinChangeEffect);
    /// Takes the worn skin off; nothing happens on a bare character.
    void RemoveSkin();

    /// Refuses an attachment point named twice or naming no transform.
    bool Validate(std::string& error) const override;
    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<SkinSetter>& type);
};
