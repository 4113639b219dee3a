// Wearing: a character's SkinSetter draws a random skin by its chance on its first frame, the
// player's puts the registered skin on over it, a worn skin is one copy of its template under
// the head placed as its record says, and putting on the worn skin again plays no effect.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "flow/store_keys.h"
#include "platform/core/scene_object.h"
#include "platform/render/particle_system.h"
#include "skins/skin_manager.h"
#include "skins/skin_setter.h"
#include "skins_fixture.h"

namespace {

using Wearing = SkinWorld;

SceneObject& HeadOf(SkinSetter& s) { return *s.attachementsDict.at(SkinData::AttachmentPoint::Head); }

// How many copies of skins the head holds once the frame's destruction is done.
size_t WornCopies(SkinSetter& s) { return HeadOf(s).children().size(); }

TEST_F(Wearing, EnemiesWearARandomSkinByTheirChance) {
    struct Case {
        float chance;
        int least, most;  // of 200 enemies
    };
    for (const Case& c : {Case{1, 200, 200}, Case{0, 0, 0}, Case{0.3f, 40, 80}}) {
        SCOPED_TRACE(c.chance);
        std::vector<SkinSetter*> enemies;
        for (int i = 0; i < 200; ++i) enemies.push_back(Character(c.chance, false));
        Frame();
        int worn = 0;
        std::set<std::string> kinds;
        for (SkinSetter* e : enemies) {
            if (!e->currentSkinData) {
                EXPECT_EQ(WornCopies(*e), 0u);
                continue;
            }
            ++worn;
            kinds.insert(e->currentSkinData->identifier);
            EXPECT_EQ(WornCopies(*e), 1u);
            world.Destroy(&e->object());
        }
        EXPECT_GE(worn, c.least);
        EXPECT_LE(worn, c.most);
        if (c.chance == 1) {
            EXPECT_GE(kinds.size(), Catalogue().loadedSkins.size() - 2) << "drawn from all of them";
        }
        Frame();
    }
}

TEST_F(Wearing, AWornSkinSitsOnTheHeadAsItsRecordSays) {
    SkinSetter* enemy = Character(0, false);
    Frame();
    SkinRef crown = Skin("skin_crown");
    enemy->SetSkin(crown, false);
    SceneObject* worn = enemy->currentSkinObject.get();
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(enemy->currentSkinData, crown);
    EXPECT_EQ(worn->parentObject(), &HeadOf(*enemy));
    EXPECT_EQ(worn->name(), "Crown");
    EXPECT_EQ(worn->transform.localPosition(), crown->offset);
    EXPECT_EQ(worn->transform.localScale(), crown->scaling);
    EXPECT_NEAR(Quat::Angle(worn->transform.localRotation(), crown->rotation), 0, 1e-3f);

    // Another skin replaces it: one copy at a time.
    enemy->SetSkin(Skin("skin_cap"), false);
    Frame();
    EXPECT_EQ(WornCopies(*enemy), 1u);
    EXPECT_EQ(enemy->currentSkinObject->name(), "Cap");

    enemy->RemoveSkin();
    Frame();
    EXPECT_EQ(enemy->currentSkinData, nullptr);
    EXPECT_EQ(WornCopies(*enemy), 0u);
    // Taking off again, bare: nothing happens.
    enemy->RemoveSkin();
    EXPECT_EQ(enemy->currentSkinData, nullptr);
    EXPECT_TRUE(warnings.empty());
}

// On the player's character, the registered skin replaces a random one; without one (or with
// one the catalogue no longer has) the character keeps what the draw gave it.
TEST_F(Wearing, ThePlayerPutsOnTheRegisteredSkin) {
    struct Case {
        const char* stored;
        float chance;
        const char* expected;  // "" bare, "random" the drawn one
    };
    const Case cases[] = {
        {nullptr, 0, ""},                 // a fresh install
        {nullptr, 1, "random"},           // kept
        {"skin_crown", 1, "skin_crown"},  // replaced
        {"skin_crown", 0, "skin_crown"},
        {"", 1, "random"},              // taken off in the shop
        {"skin_retired", 1, "random"},  // no longer in the game: a warning
        {"skin_retired", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "no key") + " " + std::to_string(c.chance));
        if (c.stored) store->SetString(StoreKey::kCurrentPlayerSkin, c.stored);
        else store->DeleteKey(StoreKey::kCurrentPlayerSkin);
        warnings.clear();
        SkinSetter* player = Character(c.chance, true);
        Frame();
        Frame();
        const std::string expected = c.expected;
        if (expected.empty()) {
            EXPECT_EQ(player->currentSkinData, nullptr);
        } else {
            ASSERT_NE(player->currentSkinData, nullptr);
            if (expected != "random") {
                EXPECT_EQ(player->currentSkinData->identifier, expected);
            }
            EXPECT_EQ(WornCopies(*player), 1u) << "one copy, the random one taken off";
        }
        EXPECT_EQ(Warned("skin_retired"), c.stored && std::string(c.stored) == "skin_retired");
        world.Destroy(&player->object());
        Frame();
    }
}

// The change effect plays on the player's character only, when asked, and only for a change.
TEST_F(Wearing, TheChangeEffectPlaysForAChangeOnThePlayer) {
    SkinSetter* player = Character(0, true);
    SkinSetter* enemy = Character(0, false);
    for (SkinSetter* s : {player, enemy}) {
        World::Scope scope(world);
        world.BeginBatch();
        SceneObject* fx = world.CreateObject("SkinChangeFX", &s->object());
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->looping = false;
        world.CommitBatch();
        s->skinChangePS = ps;
    }
    Frame();
    auto played = [&](SkinSetter* s, SkinRef skin, bool effect) {
        s->skinChangePS->Stop();
        s->SetSkin(skin, effect);
        return s->skinChangePS->isPlaying();
    };
    EXPECT_TRUE(played(player, Skin("skin_cap"), true));
    EXPECT_FALSE(played(player, Skin("skin_crown"), false)) << "not asked";
    SceneObject* before = player->currentSkinObject.get();
    EXPECT_FALSE(played(player, Skin("skin_crown"), true)) << "the skin already worn";
    EXPECT_NE(player->currentSkinObject.get(), before) << "the worn copy is replaced all the same";
    Frame();
    EXPECT_EQ(WornCopies(*player), 1u);
    EXPECT_FALSE(played(enemy, Skin("skin_cap"), true)) << "an enemy's skin changes without it";
}

}  // namespace
