// Breakables and explosives on the real levels, read from the trace: an enemy flung into a coin
// box on level 2 breaks it and its coins land in the purse; a weight dropped on an explosive
// crate of level 3 blasts the enemies of the first board off their feet; the gold box that a
// completed board drops breaks as it lands on the corridor and spills its coins.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "characters/enemy.h"
#include "flow/board.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "props/breakable_box.h"
#include "props/explosive_box.h"
#include "support/level_play.h"
#include "support/test_dir.h"

namespace {
using json = nlohmann::json;

class LevelBreaksTest : public ::testing::Test {
protected:
    TestDir dir;
    std::string trace = dir.File("trace.jsonl");
    std::unique_ptr<LevelPlay> play;

    /// The level from its loading scene, started, its enemies kept standing.
    void Begin(int buildIndex) {
        play = std::make_unique<LevelPlay>(LevelPlay::Options{}.Level(buildIndex).Trace(trace));
        std::string error;
        ASSERT_TRUE(play->Start(error)) << error;
        play->TapToStart();
        play->Frames(30);
        World::Scope scope(play->world());
        std::vector<Enemy*> enemies;
        play->world().FindAll(enemies);
        for (Enemy* e : enemies) e->ToggleWalk(false);
    }
    std::vector<json> TraceOf(const std::string& type) {
        std::vector<json> out;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            json j = json::parse(line, nullptr, false);
            if (j.is_object() && j.value("type", "") == type) out.push_back(j);
        }
        return out;
    }
    template <class T>
    T* Nearest(Vec3 to) {
        std::vector<T*> all;
        play->world().FindAll(all);
        T* best = nullptr;
        for (T* t : all)
            if (!best ||
                Vec3::Distance(t->transform().position(), to) < Vec3::Distance(best->transform().position(), to))
                best = t;
        return best;
    }
};

TEST_F(LevelBreaksTest, AnEnemyFlungIntoACoinBoxBreaksItAndItsCoinsLandInThePurse) {
    Begin(4);  // level 2: coin boxes
    BreakableBox* box = nullptr;
    Enemy* enemy = nullptr;
    int purse = 0;
    {
        World::Scope scope(play->world());
        box = Nearest<BreakableBox>(play->RootPosition());
        ASSERT_NE(box, nullptr);
        enemy = Nearest<Enemy>(box->transform().position());
        ASSERT_NE(enemy, nullptr);
        purse = GameManager::Instance->GetCoins();
        // Knocked limp where it stands, then every bone flung at the box at 9 m/s.
        const Vec3 target = box->transform().position();
        const Vec3 from = enemy->transform().position();
        enemy->ApplyExplosion(from + Vec3{0, -1, 0}, 0.001f, 10);
        std::vector<Rigidbody*> bones;
        enemy->RootObject().GetComponentsInChildren<Rigidbody>(bones);
        const Vec3 dir = (target - from).Normalized();
        for (Rigidbody* b : bones) b->SetVelocity(dir * 9 + Vec3{0, 1.5f, 0});
    }
    Ref<SceneObject> intact(&box->object());
    for (int f = 0; f < 120 && intact; ++f) play->Frame();
    std::vector<json> broken = TraceOf("box_broken");
    ASSERT_EQ(broken.size(), 1u) << "the flung enemy breaks the box";
    const int coins = broken[0].value("coins", 0);
    EXPECT_GE(coins, 2);
    EXPECT_LE(coins, 4);
    play->Frames(200);  // the coins cash in and fly to the counter
    // The enemy may tumble on into the box beside it, or walk into another once it is up again:
    // every box's coins land, the last ones up to 3 s after their box broke.
    auto spilledSoFar = [&] {
        int n = 0;
        for (const json& b : TraceOf("box_broken")) n += b.value("coins", 0);
        return n;
    };
    for (int f = 0; f < 200 && TraceOf("coin_paid").size() < static_cast<size_t>(spilledSoFar()); ++f) play->Frame();
    const int spilled = spilledSoFar();
    EXPECT_EQ(TraceOf("coin_paid").size(), static_cast<size_t>(spilled));
    World::Scope scope(play->world());
    EXPECT_EQ(GameManager::Instance->GetCoins(), purse + spilled);
}

TEST_F(LevelBreaksTest, AWeightDroppedOnAnExplosiveCrateBlastsTheEnemiesAroundIt) {
    Begin(5);  // level 3: explosive crates
    Vec3 at;
    {
        World::Scope scope(play->world());
        ExplosiveBox* crate = Nearest<ExplosiveBox>(play->RootPosition());
        ASSERT_NE(crate, nullptr);
        at = crate->transform().position();
        SceneObject* weight = play->world().CreateObject("Weight");
        weight->transform.SetPosition(at + Vec3{0, 3, 0});
        weight->AddComponent<SphereCollider>()->radius = 0.25f;
        weight->AddComponent<Rigidbody>()->mass = 5;
    }
    for (int f = 0; f < 90 && TraceOf("explosion").empty(); ++f) play->Frame();
    std::vector<json> blasts = TraceOf("explosion");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0].value("by", ""), "Weight");
    EXPECT_EQ(blasts[0].value("pieces", 0), 12);
    EXPECT_GE(blasts[0].value("grabables", 0), 3) << "the bones of the enemies nearby";
    int knocked = 0;
    for (const json& s : TraceOf("character_state"))
        if (s.value("to", "") == "Fallen" && s.value("who", "").find("Enemy") != std::string::npos) ++knocked;
    EXPECT_GE(knocked, 2);
    EXPECT_FALSE(TraceOf("camera_shake").empty());
    play->Frames(400);  // the pieces go within 6 s
    World::Scope scope(play->world());
    std::vector<Rigidbody*> bodies;
    play->world().FindAll(bodies);
    for (Rigidbody* b : bodies) EXPECT_NE(b->object().layer(), 10) << b->object().name() << " is still there";
}
TEST_F(LevelBreaksTest, TheGoldBoxOfACompletedBoardBreaksAsItLandsAndSpillsItsCoins) {
    Begin(3);
    {
        World::Scope scope(play->world());
        Board& first = *LevelManager::Instance->currentLevel->boards.at(0);
        std::vector<Enemy*> enemies;
        for (auto& e : first.enemies)
            if (auto* enemy = dynamic_cast<Enemy*>(e.get())) enemies.push_back(enemy);
        for (Enemy* e : enemies) e->DestroyEnemy();
    }
    for (int f = 0; f < 180 && TraceOf("box_broken").empty(); ++f) play->Frame();
    std::vector<json> broken = TraceOf("box_broken");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].value("name", ""), "GoldBox");
    EXPECT_EQ(broken[0].value("pieces", 0), 12);
    EXPECT_GE(broken[0].value("coins", 0), 5);
    EXPECT_LE(broken[0].value("coins", 0), 8);
    EXPECT_NEAR(broken[0].value("y", 0.0f), 0.6f, 0.3f) << "on the corridor, settled at height 0";
}
}  // namespace
