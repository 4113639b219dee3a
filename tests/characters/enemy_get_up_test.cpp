// An enemy that is knocked over, blasted while it lies and gets up again stands with its walking
// root from then on: its body walks where the root walks instead of drifting off on its own.

#include "fight_fixture.h"

namespace {

class EnemyGetUpTest : public FightTest {};

TEST_F(EnemyGetUpTest, AnEnemyBlastedWhileDownGetsUpAndStaysWithItsWalkingRoot) {
    BeginStill();
    const std::vector<Enemy*> enemies = Enemies(0);
    ASSERT_FALSE(enemies.empty());
    Enemy& enemy = *enemies.front();
    auto blast = [&] {
        World::Scope scope(play->world());
        const Vec3 at = enemy.transform().position();
        enemy.ApplyExplosion(at + Vec3{0.6f, -0.5f, 0}, 0.2f, 10);
    };
    blast();
    ASSERT_EQ(enemy.state.get(), State::Fallen) << "a blast knocks a walking enemy over";
    play->Frames(30);  // past the blast's cool-down
    blast();
    ASSERT_TRUE(Until([&] { return enemy.state == State::Walking; }, 900)) << "it comes to rest and gets up";
    {
        World::Scope scope(play->world());
        enemy.ToggleWalk(true);
    }
    for (int f = 0; f < 240; ++f) {
        play->Frame();
        if (enemy.state != State::Walking) break;
        const Vec3 body = enemy.transform().position(), root = enemy.walker()->transform().position();
        ASSERT_LT(Vec3::Distance(body, root), 1.0f) << "frame " << f << " after the get-up";
    }
}

}  // namespace
