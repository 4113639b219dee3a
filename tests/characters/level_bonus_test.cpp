// Each of the five bonuses granted at the start of the real level 1 (as --bonus does), seen in
// the world and the trace: the coin multiplier's four times as many coins from a defeated
// enemy and from a chest, the giant's scale and doubled throw, the invincible player's blast
// at a touch on its back, an enemy thrown under explosive throws exploding once, and the
// psychic field lifting the props and enemies of a board and flinging them away.

#include <algorithm>

#include "characters/psychic_power.h"
#include "characters/throwable_object.h"
#include "fight_fixture.h"

namespace {

class LevelBonusTest : public FightTest {
protected:
    PsychicPower* Field() {
        std::vector<PsychicPower*> all;
        play->world().FindAll(all, true);
        return all.empty() ? nullptr : all[0];
    }
    ChestLid* Lid() {
        std::vector<ChestLid*> all;
        play->world().FindAll(all);
        return all.empty() ? nullptr : all[0];
    }
    /// Trace events of `type` whose `key` is `value`.
    size_t Count(const std::string& type, const std::string& key, const json& value) {
        size_t n = 0;
        for (const json& e : Trace(type)) n += e.value(key, json()) == value;
        return n;
    }
};

TEST_F(LevelBonusTest, CoinMultiplierADefeatedEnemySpillsFortyCoinsAndAChestPaysOneHundredSixty) {
    Begin(LevelPlay::Options().Bonus(LevelBonus::CoinMultiplier));
    play->TapToStart();
    EXPECT_EQ(level().coinsMultiplier, 4);
    Enemy* enemy = Enemies(0).front();
    ChestLid* lid = Lid();
    ASSERT_TRUE(lid) << "level 1's first board has a chest";
    {
        World::Scope scope(play->world());
        enemy->DestroyEnemy();
        lid->AttachTo(&player().object());  // taken by hand (the hand point would do as well)
    }
    play->Frames(200);
    EXPECT_EQ(lid->coinsSpawned(), 160) << "40 coins, times 4, one per frame";
    play->End();
    EXPECT_EQ(Count("chest_payout", "coins", 160), 1u);
    EXPECT_EQ(Trace("coin_spilled").size(), 40u + 160u) << "the enemy's 10 times 4, and the chest's";
}

TEST_F(LevelBonusTest, GiantTheRootGrowsToOneAndAHalfInThreeSecondsAndThrowsTwiceAsHard) {
    BeginStill(LevelPlay::Options().Bonus(LevelBonus::Giant));
    play->Frames(185);  // 3 s after the bonus, a little more
    EXPECT_NEAR(play->root().transform().localScale().x, 1.5f, 1e-4f);
    EXPECT_TRUE(player().giant());
    play->Press(LevelPlay::kStickCentre);
    play->Frame();
    ProbeGrabable* probe = Probe(GrabCentre());
    ASSERT_TRUE(Until([&] { return player().state == State::Grabbing; }, 60));
    play->Release();
    ASSERT_TRUE(Until([&] { return !probe->calls.empty() && probe->calls.back() == "Release"; }, 60));
    // A throw's direction is the root's horizontal facing and a lift of 0.25, each times the
    // thrower's multiplier: 2 for a giant.
    EXPECT_NEAR(probe->released.y, 0.5f, 1e-5f);
    EXPECT_NEAR(Vec2(probe->released.x, probe->released.z).Length(), 2.0f, 1e-4f);
}

TEST_F(LevelBonusTest, InvincibilityAnEnemyAtThePlayersBackSetsOffItsBlastInsteadOfGrabbingIt) {
    Begin(LevelPlay::Options().Bonus(LevelBonus::Invincibility));
    play->TapToStart();
    TurnYourBack();
    ASSERT_TRUE(Until([&] { return !Trace("blast").empty(); }, 900)) << "a chasing enemy reached the back";
    play->Frames(60);
    EXPECT_EQ(player().state.get(), State::Walking);
    play->End();
    EXPECT_GE(Count("blast", "by", "Player"), 1u);
    EXPECT_EQ(Count("grab", "what", "Player"), 0u) << "no enemy took the player";
}

TEST_F(LevelBonusTest, ExplosiveThrowsAThrownEnemyExplodesAtItsFirstImpactOnce) {
    BeginStill(LevelPlay::Options().Bonus(LevelBonus::Explosions));
    Enemy* enemy = Enemies(0).front();
    const std::string name = enemy->TraceName();
    {
        World::Scope scope(play->world());
        enemy->state = State::AnimatingAttach;
        enemy->AttachTo(player().hand());
    }
    ASSERT_TRUE(Until([&] { return enemy->state == State::Attached; }, 30));
    EXPECT_EQ(Count("enemy_explosion", "enemy", name), 0u);
    {
        World::Scope scope(play->world());
        enemy->Release({0, 0.3f, 1});
    }
    play->Frames(240);
    play->End();
    EXPECT_EQ(Count("enemy_explosion", "enemy", name), 1u) << "once, at its first impact";
}

TEST_F(LevelBonusTest, ThePsychicFieldLiftsTheBoardsPropsAndEnemiesAndFlingsThemAway) {
    Begin(LevelPlay::Options().Bonus(LevelBonus::Psychic));
    play->TapToStart();
    PsychicPower* field = Field();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->object().activeInHierarchy()) << "the bonus switched the field on";
    EXPECT_FALSE(field->isOpen());
    play->Press(LevelPlay::kStickCentre);
    play->Frame();
    EXPECT_TRUE(field->isOpen());
    // With the finger down the character walks about the first board: the field takes what it
    // passes, and the player never grabs by itself.
    const std::vector<Enemy*> enemies = Enemies(0);
    // It heads for where the nearest enemy stood (a held enemy travels with it: chasing one
    // would lead off the board), then stands with the finger still down.
    const Vec3 target = Nearest(enemies)->transform().position();
    for (int f = 0; f < 240; ++f) {
        const Vec3 d = target - play->RootPosition();
        if (d.x * d.x + d.z * d.z > 0.25f) play->Steer(target);
        else play->Move(LevelPlay::kStickCentre);
        play->Frame();
    }
    ASSERT_GT(play->RootPosition().y, 0.5f) << "still on the board";
    bool prop = false, enemy = false;
    std::vector<Ref<Grabable>> held;
    {
        World::Scope scope(play->world());
        ASSERT_EQ(field->held().size(), field->points().size());
        for (size_t i = 0; i < field->held().size(); ++i) {
            Grabable* g = field->held()[i].get();
            ASSERT_TRUE(g);
            SCOPED_TRACE(NameOf(*g));
            prop |= dynamic_cast<ThrowableObject*>(g) != nullptr;
            enemy |= dynamic_cast<Enemy*>(g) != nullptr;
            EXPECT_GE(g->transform().position().y, 1.25f) << "lifted";
            EXPECT_LT(Vec3::Distance(g->transform().position(), field->points()[i]->transform.position()), 0.3f)
                << "floats on its point";
            held.emplace_back(g);
        }
    }
    EXPECT_TRUE(prop && enemy) << "props and enemies alike";
    EXPECT_NE(player().state.get(), State::Grabbing);

    // The finger lifts: the field bursts and everything held flies off, away from it (walls
    // may stop it later: the step after the burst tells).
    play->Release();
    play->Frame();
    EXPECT_FALSE(field->isOpen());
    EXPECT_TRUE(field->held().empty());
    EXPECT_TRUE(field->points().empty());
    {
        World::Scope scope(play->world());
        const Vec3 centre = field->transform().position();
        for (auto& ref : held) {
            Grabable* g = ref.get();
            if (!g) continue;
            SCOPED_TRACE(NameOf(*g));
            const Vec3 out = g->transform().position() - centre, v = g->body()->velocity();
            EXPECT_FALSE(g->body()->isKinematic);
            EXPECT_GT(v.Length(), 2.0f);
            EXPECT_GT(Vec2::Dot({v.x, v.z}, Vec2(out.x, out.z).Normalized()), 0.0f) << "flung away from the field";
            if (auto* e = dynamic_cast<Enemy*>(g)) {
                EXPECT_EQ(e->state.get(), State::Fallen);
            }
        }
    }
    play->End();
    EXPECT_EQ(Count("grab", "by", "Player"), 0u);
    EXPECT_EQ(Count("psychic_burst", "held", json(held.size())), 1u);
}

}  // namespace
