// A carried body that goes limp stays in one piece: when the player throws or drops the enemy it
// carries, or an enemy throws the player, every joint of the released body keeps its two bones
// together from the moment it is let go, as it flies and as it lands. A limb that came apart from
// the hips for a few frames reads on screen as a leg torn off and put back.

#include <algorithm>
#include <string>
#include <vector>

#include "fight_fixture.h"
#include "platform/physics/character_joint.h"

namespace {

class LimpJointsTest : public FightTest {
protected:
    /// The widest gap between the two pivots of any joint of `c`'s body, metres, and its joint.
    static float WidestGap(Character& c, std::string& where) {
        std::vector<CharacterJoint*> joints;
        c.object().GetComponentsInChildren<CharacterJoint>(joints);
        float widest = 0;
        for (CharacterJoint* j : joints) {
            Vec3 own, connected;
            if (!j->Pivots(own, connected)) continue;
            const float gap = Vec3::Distance(own, connected);
            if (gap > widest) {
                widest = gap;
                where = j->object().name();
            }
        }
        return widest;
    }

    /// The player's grab search finds `e` at once: it stands in the search's sphere.
    void PutInReach(Enemy& e) {
        const Vec3 c = GrabCentre();
        Place(e, {c.x, play->RootPosition().y - 0.9f, c.z}, 180);
    }

    /// Frames until the player carries an enemy, at most two seconds; that enemy or null.
    Enemy* UntilCarrying() {
        if (!Until([&] { return player().state == State::Grabbing; }, 120)) return nullptr;
        return dynamic_cast<Enemy*>(player().grabbedObject.get());
    }
};

// Half a second from the frame the body is let go: the flight and the first impact.
constexpr int kFramesAfter = 30;
// The carry leaves the joints of the hanging bones a little apart (a few centimetres, up to
// eight in arms swung by the carrier's throw); letting go must not part them further than the
// solver's error of a step.
constexpr float kMostGrowth = 0.01f;
constexpr float kMostGap = 0.1f;

TEST_F(LimpJointsTest, AReleasedBodyKeepsItsJointsTogetherFromTheMomentItGoesLimp) {
    enum class How { PlayerThrowsAfterACarry, PlayerThrowsAtOnce, PlayerDrops, EnemyThrowsThePlayer };
    const struct {
        const char* what;
        How how;
    } cases[] = {
        {"an enemy the player carried, thrown", How::PlayerThrowsAfterACarry},
        {"an enemy thrown as soon as it is held (the finger up)", How::PlayerThrowsAtOnce},
        {"an enemy the player carried, dropped", How::PlayerDrops},
        {"the player, thrown by the enemy carrying it", How::EnemyThrowsThePlayer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Character* released = nullptr;
        if (c.how == How::EnemyThrowsThePlayer) {
            Begin();
            play->TapToStart();
            TurnYourBack();
            Enemy* carrier = UntilGrabbedByOneOf(Enemies(0));
            ASSERT_NE(carrier, nullptr) << "a chasing enemy grabbed the player";
            ASSERT_TRUE(Until([&] { return player().state == State::Fallen; }, 400)) << "the enemy threw the player";
            released = &player();
        } else {
            BeginStill();
            const bool hold = c.how != How::PlayerThrowsAtOnce;
            if (hold) {
                play->Press(LevelPlay::kStickCentre);
                play->Frame();
            }
            Enemy* target = Nearest(Enemies(0));
            ASSERT_NE(target, nullptr);
            PutInReach(*target);
            if (hold) {
                ASSERT_EQ(UntilCarrying(), target) << "the player took the enemy put in its reach";
                play->Frames(30);  // carried overhead, limp, for half a second
                if (c.how == How::PlayerDrops) {
                    World::Scope scope(play->world());
                    player().LetGo();
                } else {
                    play->Release();
                }
            }
            ASSERT_TRUE(Until([&] { return target->state == State::Fallen; }, 60)) << "the enemy was let go";
            released = target;
        }
        std::string where;
        const float atRelease = WidestGap(*released, where);
        float widest = atRelease;
        int at = 0;
        for (int f = 0; f < kFramesAfter; ++f) {
            std::string joint;
            const float gap = WidestGap(*released, joint);
            if (gap > widest) {
                widest = gap;
                where = joint;
                at = f;
            }
            play->Frame();
        }
        EXPECT_LE(widest - atRelease, kMostGrowth)
            << "the joint of " << where << " parted to " << widest << " m " << at << " frames after the release, from "
            << atRelease << " m";
        EXPECT_LE(widest, kMostGap) << "the joint of " << where;
        play->End();
    }
}

}  // namespace
