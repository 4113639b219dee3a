// Once level 1 runs, its frames allocate nothing: enemies chasing the player round the board
// (their walking routines and animation, the contacts and triggers of it all), with the trace
// closed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/player.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/physics/collider.h"
#include "support/alloc_counter.h"
#include "support/level_play.h"

namespace {

TEST(LevelAllocations, EnemiesChasingThePlayerAllocateNothingOnceTheLevelRuns) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer every routine frame is a fresh allocation";
#endif
    LevelPlay play(LevelPlay::Options{});
    std::string error;
    ASSERT_TRUE(play.Start(error)) << error;
    play.TapToStart();
    {
        World::Scope scope(play.world());
        Level& level = *LevelManager::Instance->currentLevel;
        ASSERT_FALSE(level.boards.empty());
        // The player grabs nobody and is never grabbed (its back loses the tag the enemies'
        // grab triggers look for): nothing is spawned, the chase goes on for the whole run.
        Player* player = play.world().FindFirst<Player>();
        ASSERT_TRUE(player);
        player->grabs = false;
        std::vector<Collider*> colliders;
        player->transform().root()->object().GetComponentsInChildren<Collider>(colliders);
        for (Collider* c : colliders)
            if (c->CompareTag("PlayerBack")) c->object().SetTag("Untagged");
    }
    // The player walks loops with the enemies of the first board after it.
    const Vec3 centre = play.RootPosition();
    auto frames = [&](int n) {
        for (int f = 0; f < n; ++f) {
            const Vec3 at = play.RootPosition() - centre;
            const float a = std::atan2(at.z, at.x) + 0.5f;
            play.Steer(centre + Vec3{std::cos(a), 0, std::sin(a)} * 2.5f);
            play.Frame();
        }
    };
    play.Press(LevelPlay::kStickCentre);
    frames(600);
    AllocCounter::Start();
    frames(900);
    EXPECT_EQ(AllocCounter::Stop(), 0);
}

}  // namespace
