// The fight on the real level 1, started from the loading scene and played by a finger: the
// player walks into an enemy, grabs it, carries it to the board's open edge and throws it off,
// and the enemy falls out of the level; an enemy that reaches the player's back carries it off
// until taps break it free. The finger steers by what is on the screen, is recorded, and the
// recording played back gives the same run. Under the bonuses: an invincible player's back
// blasts the enemy that touches it, and a thrown enemy explodes once, at its first impact.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fight_fixture.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LevelFightTest : public FightTest {
protected:
    // The first board's enemies but the one nearest the player start at its back, so that the
    // carry to the open edge is not cut short by another enemy reaching the player's back.
    void SendAllButOneToTheBack() {
        std::vector<Enemy*> enemies = Enemies(0);
        Enemy* first = Nearest(enemies);
        const float back = BackZ() - 1.5f;
        float x = play->RootPosition().x + 2;
        for (Enemy* e : enemies)
            if (e != first) {
                Place(*e, {x, 0.02f, back}, 180);
                x += 1.5f;
            }
    }

    // The finger of a player who throws an enemy off the open edge: it walks at the nearest
    // enemy until the character grabs it, carries it towards the edge and lifts 2 m before it
    // (the character glides on while it winds up). Returns the enemy thrown.
    Enemy* ThrowOneOff(float edgeZ, const std::vector<Enemy*>& enemies) {
        play->Press(LevelPlay::kStickCentre);
        play->Frame();
        for (int f = 0; f < 900; ++f) {
            const State s = player().state;
            if (s == State::Walking) {
                play->Steer(Nearest(enemies)->transform().position());
            } else if (s == State::AnimatingGrab || s == State::Grabbing) {
                const Vec3 at = play->RootPosition();
                play->Steer({at.x, at.y, edgeZ - 5});
                if (s == State::Grabbing && at.z < edgeZ + 2) {
                    auto* carried = dynamic_cast<Enemy*>(player().grabbedObject.get());
                    play->Release();
                    play->Frame();
                    return carried;
                }
            }
            play->Frame();
        }
        return nullptr;
    }
};

TEST_F(LevelFightTest, ThePlayerGrabsAnEnemyCarriesItToTheOpenEdgeAndThrowsItOutOfTheLevel) {
    const std::string trace = dir.File("live.jsonl"), recording = dir.File("fight.jsonl");
    Begin(LevelPlay::Options().Trace(trace).Record(recording));
    SendAllButOneToTheBack();
    play->TapToStart();
    const float edge = OpenEdgeZ();
    ASSERT_LT(edge, play->RootPosition().z) << "the open edge is towards the camera";
    const std::vector<Enemy*> enemies = Enemies(0);
    ASSERT_GE(enemies.size(), 2u);
    Ref<Enemy> thrown(ThrowOneOff(edge, enemies));
    ASSERT_TRUE(thrown) << "the character grabbed an enemy and carried it to the edge";
    EXPECT_EQ(player().state.get(), State::Throwing) << "the lifted finger throws";
    // Thrown forward off the edge, the enemy falls below the boards.
    for (int f = 0; f < 180 && thrown && thrown->transform().position().y > -10; ++f) play->Frame();
    ASSERT_TRUE(thrown);
    EXPECT_LT(thrown->transform().position().y, -10.0f) << "the enemy fell out of the level";
    EXPECT_LT(thrown->transform().position().z, edge) << "off the open edge";
    EXPECT_EQ(thrown->state.get(), State::Fallen);
    EXPECT_GT(play->RootPosition().y, 0.5f) << "the thrower stays on its board";
    const Vec3 end = play->RootPosition();
    play->End();

    // The run as its trace tells it: the grab, the carry, the throw.
    bool grabbed = false, threw = false;
    for (const json& e : Trace("grab")) grabbed |= e["by"] == "Player";
    for (const json& e : Trace("throw")) threw |= e["by"] == "Player";
    EXPECT_TRUE(grabbed);
    EXPECT_TRUE(threw);

    // The recorded finger played back gives the same run, event for event.
    const std::string replayTrace = dir.File("replay.jsonl");
    Begin(LevelPlay::Options().Trace(replayTrace).Replay(recording));
    SendAllButOneToTheBack();
    while (!play->ReplayFinished()) play->Frame();
    EXPECT_EQ(play->RootPosition(), end);
    play->End();
    EXPECT_EQ(ReadFile(replayTrace), ReadFile(trace));
}

TEST_F(LevelFightTest, AnEnemyThatReachesThePlayersBackCarriesItOffUntilTapsBreakItFree) {
    const std::string trace = dir.File("trace.jsonl");
    Begin(LevelPlay::Options().Trace(trace));
    play->TapToStart();
    const std::vector<Enemy*> enemies = Enemies(0);
    ASSERT_FALSE(enemies.empty());
    TurnYourBack();
    Enemy* carrier = UntilGrabbedByOneOf(enemies);
    ASSERT_NE(carrier, nullptr) << "a chasing enemy reached the player's back and grabbed it";
    EXPECT_EQ(player().state.get(), State::AnimatingGrab);
    for (int f = 0; f < 60 && !carrier->carrying(); ++f) play->Frame();
    ASSERT_TRUE(carrier->carrying()) << "the enemy holds the player and its throw sequence runs";
    EXPECT_EQ(player().state.get(), State::Attached);
    const int needed = carrier->resistance();
    EXPECT_GE(needed, 3);
    EXPECT_LE(needed, 5);

    // Taps, five frames apart, until the player is free.
    int taps = 0;
    while (player().state == State::Attached && taps < 10) {
        play->Tap({200, 600});
        ++taps;
        play->Frames(3);
    }
    EXPECT_EQ(taps, needed);
    EXPECT_EQ(carrier->state.get(), State::Fallen) << "the enemy let go and fell";
    EXPECT_FALSE(carrier->carrying());
    EXPECT_EQ(player().state.get(), State::GettingUp);
    for (int f = 0; f < 60 && player().state == State::GettingUp; ++f) play->Frame();
    EXPECT_EQ(player().state.get(), State::Walking) << "free and on its feet";
    play->Frames(60);  // the emojis of the enemies that fell show within the second
    play->End();

    bool escaped = false;
    for (const json& e : Trace("floating_text")) escaped |= e["text"] == "ESCAPED !";
    EXPECT_TRUE(escaped) << "the escape says so on screen";
    std::vector<float> fills;
    for (const json& e : Trace("hud_escape_meter")) fills.push_back(e["fill"].get<float>());
    ASSERT_EQ(fills.size(), static_cast<size_t>(needed));
    for (int i = 0; i < needed; ++i)
        EXPECT_FLOAT_EQ(fills[static_cast<size_t>(i)], static_cast<float>(i + 1) / static_cast<float>(needed));
    EXPECT_FALSE(Trace("blast").empty()) << "breaking free blasts what is around";

    // Each emoji names the character it shows over, as that character's state changes do.
    std::set<std::string> characters;
    for (const json& e : Trace("character_state")) characters.insert(e["who"].get<std::string>());
    std::set<std::string> showing;
    for (const json& e : Trace("emoji")) {
        EXPECT_EQ(characters.count(e["who"].get<std::string>()), 1u) << e.dump();
        showing.insert(e["who"].get<std::string>());
    }
    EXPECT_FALSE(showing.empty()) << "the enemy knocked over by the escape's blast looks sad";
}

TEST_F(LevelFightTest, UnderTheBonusesABackTouchBlastsAndAThrownEnemyExplodesOnceAtItsFirstImpact) {
    struct Case {
        Level::Bonus bonus;
        const char* event;  // what the bonus sets off, once
        const char* by;     // who sets it off: "Player", or an enemy of the first board
    };
    for (Case c : {Case{Level::Bonus::Invincibility, "blast", "Player"},
                   Case{Level::Bonus::Explosions, "enemy_explosion", "start_meadow/"}}) {
        SCOPED_TRACE(c.event);
        Begin();
        play->TapToStart();
        {
            World::Scope scope(play->world());
            level().AddBonus(c.bonus);
        }
        const std::vector<Enemy*> enemies = Enemies(0);
        play->Press(LevelPlay::kStickCentre);
        play->Frame();
        if (c.bonus == Level::Bonus::Invincibility) {
            // Away from the enemies for a moment, then still: they come up behind the player.
            const Vec3 away = play->RootPosition() * 2 - Nearest(enemies)->transform().position();
            for (int f = 0; f < 12; ++f) {
                play->Steer({away.x, play->RootPosition().y, away.z});
                play->Frame();
            }
            play->Release();
        } else {
            // Into the nearest enemy; thrown onto the board the moment it is carried.
            for (int f = 0; f < 300 && player().state != State::Grabbing; ++f) {
                if (player().state == State::Walking) play->Steer(Nearest(enemies)->transform().position());
                play->Frame();
            }
            ASSERT_EQ(player().state.get(), State::Grabbing);
            play->Release();
        }
        int fired = 0;
        for (int f = 0; f < 600 && fired == 0; ++f) {
            play->Frame();
            fired = static_cast<int>(Trace(c.event).size());
        }
        play->Frames(120);
        play->End();
        const std::vector<json> events = Trace(c.event);
        // A thrown enemy explodes once; enemies that get up and touch an invincible back again
        // set off another blast each time.
        if (c.bonus == Level::Bonus::Invincibility) ASSERT_GE(events.size(), 1u);
        else ASSERT_EQ(events.size(), 1u) << "once";
        EXPECT_EQ(events[0].value(c.event == std::string("blast") ? "by" : "enemy", "").rfind(c.by, 0), 0u);
        if (c.bonus == Level::Bonus::Invincibility) {
            bool grabbedByEnemy = false;
            for (const json& e : Trace("grab")) grabbedByEnemy |= e["what"] == "Player";
            EXPECT_FALSE(grabbedByEnemy) << "an enemy touching an invincible player's back does not grab it";
        }
    }
}

}  // namespace

// A walking enemy far from anything its bones could meet is still knocked over by a body thrown
// at it: its animated bones are met where they are, not where the physics last boxed them.
TEST_F(LevelFightTest, AWalkingEnemyIsKnockedOverByABodyThrownAtIt) {
    BeginStill();
    Enemy* target = Nearest(Enemies(0));
    ASSERT_TRUE(target);
    Rigidbody* crate = nullptr;
    {
        World::Scope scope(play->world());
        target->ToggleWalk(true);
        play->Frames(30);
        SceneObject* o = play->world().CreateObject("ThrownCrate");
        o->transform.SetPosition(target->transform().position() + Vec3{0, 0, 1.2f});
        o->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        crate = o->AddComponent<Rigidbody>();
        crate->mass = 5;
        crate->useGravity = false;
    }
    play->Frame();
    {
        World::Scope scope(play->world());
        // At the hips, a little ahead of where they are now: the enemy walks on meanwhile.
        const Vec3 aim = target->transform().position() + target->walker()->transform().forward() * 0.2f;
        crate->SetVelocity((aim - crate->transform().position()).Normalized() * 10.0f);
    }
    ASSERT_TRUE(Until([&] { return target->state.get() == State::Fallen; }, 60)) << "knocked over";
    bool byCrate = false;
    for (const json& e : Trace("knocked_over")) byCrate |= e["by"] == "ThrownCrate";
    EXPECT_TRUE(byCrate);
}
