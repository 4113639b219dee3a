// A player carried off by an enemy reads as one figure held overhead: from the grab to the end
// of the carry its limp bones hang from its hips on their joints, never farther off than the
// body's own reach, however far the body jumped to the enemy's hand. The movement root it
// leaves behind stays where it was meanwhile.

#include <algorithm>
#include <map>
#include <vector>

#include "characters/ragdoll.h"
#include "fight_fixture.h"
#include "platform/physics/collider.h"

namespace {

class CarriedPlayerTest : public FightTest {};

TEST_F(CarriedPlayerTest, ItsBonesStayWithinTheBodysReachOfItsHipsAndItsRootStaysPutFromTheGrabToTheThrow) {
    Begin();
    play->TapToStart();
    const std::vector<Enemy*> enemies = Enemies(0);
    ASSERT_FALSE(enemies.empty());
    Ragdoll* ragdoll = player().GetComponent<Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    // The reach of each bone: the length of its chain of joints up to the hips, standing.
    std::map<const Collider*, float> reach;
    for (auto& c : ragdoll->ragdollColliders) {
        float length = 0;
        for (const Transform* t = &c->transform(); t != &player().transform();
             t = &t->object().parentObject()->transform)
            length += t->localPosition().Length();
        reach[c.get()] = length;
    }
    TurnYourBack();
    Enemy* carrier = UntilGrabbedByOneOf(enemies);
    ASSERT_NE(carrier, nullptr) << "a chasing enemy grabbed the player";
    const Vec3 rootAtGrab = play->RootPosition();
    // The joints give a little under a limb that swings as it goes limp (a few centimetres to
    // a fifth of a metre); without care the jump to the hand flung limbs metres away.
    constexpr float kSlack = 0.3f;
    int carried = 0;
    for (int f = 0; f < 240 && (player().state == State::AnimatingGrab || player().state == State::Attached); ++f) {
        const Vec3 hips = player().transform().position();
        for (auto& c : ragdoll->ragdollColliders) {
            const float d = Vec3::Distance(c->transform().position(), hips);
            EXPECT_LE(d, reach[c.get()] + kSlack)
                << c->object().name() << " " << Character::StateName(player().state) << " frame " << f;
        }
        carried += player().state == State::Attached;
        play->Frame();
    }
    EXPECT_GT(carried, 60) << "the enemy carried the player for a second or more";
    // The movement root it left behind stays where it was, on the board: nothing ended the game.
    EXPECT_LT(Vec3::Distance(play->RootPosition(), rootAtGrab), 0.1f);
    EXPECT_TRUE(Trace("death_zone").empty());
    EXPECT_TRUE(Trace("game_over").empty());
}

}  // namespace
