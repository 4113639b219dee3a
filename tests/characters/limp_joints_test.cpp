// A body that goes limp stays in one piece: when the player throws or drops the enemy it carries,
// an enemy throws the player, or a blast throws an enemy down or pushes one that lies, every
// joint of that body keeps its two bones together from the moment it goes limp, as it flies and as
// it lands. A limb that came apart from the hips for a few frames reads on screen as a leg torn off
// and put back.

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

    /// The widest gap of a body's joints over some frames, metres, and the gap at their start.
    struct Widest {
        float atStart = 0, widest = 0;
        int at = 0;         // frames after the start
        std::string where;  // the joint's object
    };
    /// The widest gap of `c`'s joints over `frames` frames from now, or until it is no longer down
    /// (`whileDown`: a body getting up is posed by code again).
    Widest Measure(Character& c, int frames, bool whileDown = false) {
        Widest w;
        w.atStart = w.widest = WidestGap(c, w.where);
        for (int f = 0; f < frames && !(whileDown && c.state != State::Fallen); ++f) {
            std::string joint;
            const float gap = WidestGap(c, joint);
            if (gap > w.widest) {
                w.widest = gap;
                w.where = joint;
                w.at = f;
            }
            play->Frame();
        }
        return w;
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
        const Widest w = Measure(*released, kFramesAfter);
        EXPECT_LE(w.widest - w.atStart, kMostGrowth)
            << "the joint of " << w.where << " parted to " << w.widest << " m " << w.at
            << " frames after the release, from " << w.atStart << " m";
        EXPECT_LE(w.widest, kMostGap) << "the joint of " << w.where;
        play->End();
    }
}

// A blast throws a standing enemy down, or pushes one that lies, as one figure: the push given to
// the hips alone (6 kg of a 52 kg figure) must not pull them away from the bones hanging from them.
TEST_F(LimpJointsTest, ABodyBlastedKeepsItsJointsTogether) {
    const struct {
        const char* what;
        bool again;  // blasted a second time, lying from the first blast
    } cases[] = {
        {"a standing enemy thrown down by the player's blast a metre and a half away", false},
        {"an enemy blasted again as it lies", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BeginStill();
        Enemy* target = Nearest(Enemies(0));
        ASSERT_NE(target, nullptr);
        const Vec3 at = play->RootPosition();
        Place(*target, {at.x + 1.5f, at.y - 0.9f, at.z}, 270);
        play->Frames(10);
        auto blast = [&] {
            World::Scope scope(play->world());
            player().Explosion();
        };
        blast();
        ASSERT_EQ(target->state.get(), State::Fallen) << "the blast threw it down";
        if (c.again) {
            play->Frames(20);  // past the blast's cool-down, still down
            ASSERT_EQ(target->state.get(), State::Fallen);
            blast();
        }
        // Measured from the blast, before the physics has moved anything.
        const Widest w = Measure(*target, kFramesAfter, true);
        EXPECT_LE(w.widest - w.atStart, kMostGrowth)
            << "the joint of " << w.where << " parted to " << w.widest << " m " << w.at << " frames after the blast, from "
            << w.atStart << " m";
        EXPECT_LE(w.widest, kMostGap) << "the joint of " << w.where;
        play->End();
    }
}

}  // namespace
