// Level 1 played to its outcomes from its loading scene, by a finger on the screen: the first
// board cleared by throwing its enemies off (the board completes, its corridor rises, the reward
// box drops, the coins land in the purse), a fall off the open edge without a rewarded advert
// (game over, and the restart control replays the same boards) and with one (the offer, the
// advert, the character back on its board), and the whole level won (the finish, the level
// complete screen, its next control leading to level 2). Each run is read from its trace.

#include <algorithm>
#include <string>
#include <vector>

#include "characters/throwable_object.h"
#include "fight_fixture.h"
#include "flow/game_manager.h"
#include "platform/services/instant_ad_service.h"
#include "platform/store/settings_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "props/finish_zone.h"

namespace {

class LevelOutcomeTest : public FightTest {
protected:
    SettingsStore& Store() { return *play->world().Get<SettingsStore>(); }
    InstantAdService& Ads() { return *dynamic_cast<InstantAdService*>(play->world().Get<AdService>()); }
    GameManager& Game() { return *GameManager::Instance; }

    /// The z of board `b`'s open edge: the front of its floor, towards the camera.
    float EdgeZ(size_t b) {
        float z = 1e9f;
        std::vector<BoxCollider*> boxes;
        board(b).object().GetComponentsInChildren<BoxCollider>(boxes);
        for (BoxCollider* c : boxes)
            if (c->object().parentObject() && c->object().parentObject()->name() == "Floor")
                z = std::min(z, c->transform().position().z - c->size.z / 2);
        return z;
    }
    /// Puts board `b`'s enemies standing at `spots` (floor points), apart so that a carried
    /// enemy meets no other on its way to the edge.
    void Spread(size_t b, const std::vector<Vec3>& spots) {
        std::vector<Enemy*> es = Enemies(b);
        ASSERT_EQ(es.size(), spots.size());
        for (size_t i = 0; i < es.size(); ++i) Place(*es[i], board(b).transform().position() + spots[i], 180);
        play->Frames(30);
    }

    /// Takes the boards' props and chests away: the walks below go for enemies only, and every
    /// coin paid is an enemy's.
    void NoProps() {
        World::Scope scope(play->world());
        std::vector<ThrowableObject*> props;
        play->world().FindAll(props);
        for (ThrowableObject* p : props) {
            // A chest goes whole, base and lid.
            SceneObject* o = &p->object();
            if (dynamic_cast<ChestLid*>(p) && o->parentObject()) o = o->parentObject();
            play->world().DestroyImmediate(o);
        }
    }
    /// Plays board `b` as a player would until it holds no enemy: walk at the nearest enemy
    /// standing on the floor, let the character grab it, turn to the open edge and lift the
    /// finger 3 m before it; when carried off, tap free. Whether the board was cleared.
    bool ClearBoard(size_t b, int limit) {
        const float edge = EdgeZ(b);
        const Vec3 middle = board(b).transform().position() + Vec3{3, 0, 2};
        bool down = false;
        for (int f = 0; f < limit && board(b).numberOfEnemies > 0; ++f) {
            const State s = player().state;
            const Vec3 at = play->RootPosition();
            if (s == State::Attached) {
                if (down) play->Release();
                down = false;
                if (f % 4 == 0) play->Tap({200, 600});
                else play->Frame();
                continue;
            }
            if (s == State::Walking) {
                if (!down) {
                    // The joystick takes its centre in the frame after the press.
                    play->Press(LevelPlay::kStickCentre);
                    play->Frames(2);
                    down = true;
                    continue;
                }
                std::vector<Enemy*> standing;
                for (Enemy* e : Enemies(b))
                    if (e->transform().position().y > 0 && e->transform().position().z > edge + 0.5f)
                        standing.push_back(e);
                play->Steer(standing.empty() ? middle : Nearest(standing)->transform().position());
            } else if (s == State::AnimatingGrab) {
                play->Steer({at.x, at.y, edge + 8});  // room for the carry
            } else if (s == State::Grabbing) {
                play->Steer({at.x, at.y, edge - 5});
                if (at.z < edge + 3) {
                    play->Release();
                    down = false;
                }
            }
            play->Frame();
        }
        if (down) play->Release();
        play->Frame();
        return board(b).numberOfEnemies == 0;
    }
    /// Walks the character to `to` (a point on the floor), finger held; whether it got within 0.5 m.
    bool WalkTo(Vec3 to, int limit) {
        play->Press(LevelPlay::kStickCentre);
        play->Frames(2);
        auto near = [&] {
            const Vec3 d = to - play->RootPosition();
            return d.x * d.x + d.z * d.z < 0.25f;
        };
        for (int f = 0; f < limit && !near(); ++f) {
            play->Steer(to);
            play->Frame();
        }
        play->Release();
        play->Frame();
        return near();
    }
    /// Walks off the first board's open edge and plays on until the character is in the death zone.
    void WalkOffTheEdge() {
        const float edge = EdgeZ(0);
        play->Press(LevelPlay::kStickCentre);
        play->Frames(2);
        for (int f = 0; f < 600 && Trace("death_zone").empty(); ++f) {
            play->Steer({play->RootPosition().x, 0, edge - 10});
            play->Frame();
        }
        play->Release();
        play->Frame();
    }
    /// A tap on the middle of the active control called `name`, as a finger would press it.
    bool TapControl(const std::string& name) {
        SceneObject* o = play->world().FindObject(name);
        if (!o) return false;
        auto* rect = o->GetComponent<RectTransform>();
        if (!rect) return false;
        Vec2 c[4];
        rect->GetWorldCorners(c);
        play->Tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        return true;
    }
    /// The text of the active label called `name`.
    std::string Label(const std::string& name) {
        SceneObject* o = play->world().FindObject(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text() : "(no label " + name + ")";
    }
    bool Shown(const std::string& name) { return play->world().FindObject(name) != nullptr; }
    /// Names of the current level's boards, in walking order.
    std::vector<std::string> BoardNames() {
        std::vector<std::string> names;
        for (auto& b : level().boards) names.push_back(b->object().name());
        return names;
    }
    int Count(const std::string& type) { return static_cast<int>(Trace(type).size()); }
};

TEST_F(LevelOutcomeTest, ThrowingEveryEnemyOfTheFirstBoardOffCompletesItAndItsCoinsLandInThePurse) {
    BeginStill();
    NoProps();
    Spread(0, {{5.8f, 0, 5.5f}, {8.3f, 0, 0.5f}});
    const int purse = Store().GetInt("Coins", 0);
    SceneObject* corridor = &*board(0).corridor;
    ASSERT_LT(corridor->transform.position().y, -1.0f) << "the corridor waits below the boards";
    ASSERT_TRUE(ClearBoard(0, 2400));

    // The last enemy counted off completes the board, once; the level moves on to board 1.
    EXPECT_EQ(Count("enemy_defeated"), 2);
    ASSERT_EQ(Count("board_complete"), 1);
    EXPECT_EQ(Trace("board_complete")[0]["board"], board(0).object().name());
    EXPECT_EQ(level().indexCurrentBoard, 1);
    // The reward box drops over the corridor, which rises into place, and breaks as it lands.
    SceneObject* box = play->world().FindObject("GoldBox");
    ASSERT_NE(box, nullptr);
    const float dropY = box->transform.position().y;
    EXPECT_NEAR(box->transform.position().x, corridor->transform.position().x, 0.5f);
    play->Frames(180);
    EXPECT_NEAR(corridor->transform.position().y, 0.0f, 1e-3f);
    ASSERT_EQ(Count("box_broken"), 1);
    const json broken = Trace("box_broken")[0];
    EXPECT_EQ(broken["name"], "GoldBox");
    EXPECT_LT(broken["y"].get<float>(), dropY - 2) << "the box fell before it broke";
    play->Frames(180);  // its coins cash in 0.9 to 2.2 s after the break and fly 0.7 s

    // Every spilled coin cashes in, flies to the counter and pays one coin on landing.
    const int spilled = Count("coin_spilled");
    EXPECT_EQ(spilled, 2 * 10 + broken["coins"].get<int>()) << "ten coins per enemy and the box's, no multiplier";
    const int paid = Count("coin_paid");
    EXPECT_EQ(paid, spilled);
    EXPECT_EQ(Count("coin_flight"), spilled);
    EXPECT_EQ(Game().levelCoins, paid);
    EXPECT_EQ(Store().GetInt("Coins", 0), purse + paid) << "the store's purse grew by exactly the coins paid";
    // Paid one at a time, the purse counting up by one each.
    const std::vector<json> payments = Trace("coin_paid");
    for (size_t i = 0; i < payments.size(); ++i) EXPECT_EQ(payments[i]["coins"], purse + static_cast<int>(i) + 1);
}

TEST_F(LevelOutcomeTest, AFallWithoutARewardedAdvertIsGameOverAndTheRestartControlReplaysTheSameBoards) {
    Begin();
    play->TapToStart();
    const std::vector<std::string> boards = BoardNames();
    WalkOffTheEdge();
    play->Frames(10);
    ASSERT_EQ(Count("death_zone"), 1);
    EXPECT_EQ(Trace("death_zone")[0]["who"], "player");
    ASSERT_EQ(Count("revive_offer"), 1);
    EXPECT_EQ(Trace("revive_offer")[0]["phase"], "unavailable") << "no rewarded advert is ready";
    EXPECT_EQ(Count("game_over"), 1);
    EXPECT_TRUE(Game().gameIsOver);
    EXPECT_FALSE(Shown("RevivePanel")) << "no offer without an advert";
    ASSERT_TRUE(Shown("GameOverUI"));

    // Nothing after game over: a second fall changes nothing.
    play->Frames(60);
    EXPECT_EQ(Count("game_over"), 1);

    const int interstitials = Ads().GetCounts().interstitials;
    ASSERT_TRUE(TapControl("RestartButton"));
    for (int f = 0; f < 120 && Count("level_registered") < 2; ++f) play->Frame();
    play->Frames(10);
    EXPECT_EQ(Ads().GetCounts().interstitials, interstitials + 1) << "an advert before the restart";
    ASSERT_EQ(Count("restart"), 1);
    EXPECT_EQ(Trace("restart")[0]["ignored"], false);
    EXPECT_EQ(play->world().activeScene(), 3) << "level 1 again";
    EXPECT_FALSE(Game().gameIsOver);
    EXPECT_FALSE(Shown("GameOverUI"));
    EXPECT_EQ(BoardNames(), boards) << "the same boards";
    const std::vector<json> built = Trace("level_built");
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[1]["choices"], built[0]["choices"]);
    EXPECT_EQ(built[1].value("rebuilt", false), true);
}

TEST_F(LevelOutcomeTest, AFallWithARewardedAdvertReadyOpensTheOfferAndTheWatchedAdvertRevivesThePlayerOnItsBoard) {
    Begin();
    Ads().SetRewardedAvailable(true);
    play->TapToStart();
    WalkOffTheEdge();
    ASSERT_EQ(Count("death_zone"), 1);
    EXPECT_EQ(Trace("death_zone")[0]["offer"], true);
    ASSERT_TRUE(Shown("RevivePanel")) << "the offer opens";
    EXPECT_FALSE(Game().gameIsOver);
    play->Frames(90);  // 1.5 s of the countdown: the number turned to 4 once
    const std::vector<json> ticks = Trace("revive_tick");
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0]["shows"], 4);

    ASSERT_TRUE(TapControl("ReviveButton"));
    play->Frames(5);
    EXPECT_EQ(Ads().GetCounts().rewardedVideos, 1);
    EXPECT_EQ(Count("revive_taken"), 1);
    ASSERT_EQ(Count("revive"), 1);
    EXPECT_EQ(Trace("revive")[0]["board"], board(0).object().name());
    EXPECT_FALSE(Shown("RevivePanel"));
    EXPECT_FALSE(Game().gameIsOver);
    EXPECT_EQ(Count("game_over"), 0);

    // Back on its board, standing, and walking again under the finger.
    play->Frames(60);
    const Vec3 at = play->RootPosition();
    EXPECT_GT(at.y, 0.5f);
    EXPECT_LT(std::abs(at.y - 0.95f), 0.2f);
    EXPECT_GT(at.z, EdgeZ(0));
    EXPECT_EQ(player().state.get(), State::Walking);
    const Vec3 before = at;
    EXPECT_TRUE(WalkTo(board(0).transform().position() + Vec3{3, 0, 4}, 300));
    EXPECT_GT(Vec3::Distance(play->RootPosition(), before), 1.0f);
}

TEST_F(LevelOutcomeTest, BothBoardsClearedTheFinishWinsAndTheNextControlStoresAndLoadsLevel2) {
    BeginStill();
    NoProps();
    Spread(0, {{5.8f, 0, 5.5f}, {8.3f, 0, 0.5f}});
    ASSERT_TRUE(ClearBoard(0, 2400));
    play->Frames(120);  // the corridor settles
    // Through the opening and the corridor onto board 1.
    const Vec3 b1 = board(1).transform().position();
    ASSERT_TRUE(WalkTo({board(0).corridor->transform.position().x, 0, 1.25f}, 600));
    ASSERT_TRUE(WalkTo(b1 + Vec3{1.5f, 0, 1.25f}, 600));
    for (int f = 0; f < 60 && !board(1).checkEnemies; ++f) play->Frame();
    {
        World::Scope scope(play->world());
        for (Enemy* e : Enemies(1)) e->ToggleWalk(false);
    }
    Spread(1, {{3, 0, 5}, {6, 0, 1}, {9, 0, 5}});
    ASSERT_TRUE(ClearBoard(1, 3600));
    EXPECT_EQ(Count("all_boards_completed"), 1);

    std::vector<FinishZone*> finish;
    play->world().FindAll(finish);
    ASSERT_EQ(finish.size(), 1u);
    ASSERT_TRUE(WalkTo({board(1).corridor->transform.position().x, 0, 1.25f}, 600));
    ASSERT_TRUE(WalkTo(finish[0]->transform().position(), 600));
    play->Frames(120);
    ASSERT_EQ(Count("finish_line"), 1);
    EXPECT_EQ(Count("game_ended"), 1);
    EXPECT_EQ(Count("letters_appear"), 1);
    ASSERT_TRUE(Shown("LevelCompletePanel"));
    const std::vector<json> screen = Trace("level_complete_screen");
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen[0]["phase"], "opened");
    // The offer is three times the coins landed so far; coins landing later raise it, each
    // showing three times the tally before it (the tally grows after the change event).
    int landed = 0;
    for (const json& c : Trace("coin_paid")) landed += c["frame"] < screen[0]["frame"];
    EXPECT_EQ(screen[0]["offer"], 3 * landed);
    // The two gold boxes spill theirs too.
    int boxCoins = 0;
    for (const json& b : Trace("box_broken")) boxCoins += b["coins"].get<int>();
    EXPECT_EQ(Game().levelCoins, 5 * 10 + boxCoins) << "every coin of the five enemies and the boxes landed";
    const int tally = Game().levelCoins;
    if (landed < tally) EXPECT_EQ(Label("AdditionText"), "+" + std::to_string(3 * (tally - 1)) + "<sprite=0>");
    else EXPECT_EQ(Label("AdditionText"), "+" + std::to_string(3 * tally) + "<sprite=0>");
    EXPECT_EQ(Label("CoinsText"), std::to_string(Store().GetInt("Coins", 0))) << "the counter shows the purse";

    ASSERT_TRUE(TapControl("NextButton"));
    for (int f = 0; f < 240 && play->world().activeScene() != 4; ++f) play->Frame();
    play->Frames(10);
    EXPECT_EQ(Store().GetInt("CurrentLevel", 0), 4);
    EXPECT_EQ(play->world().activeScene(), 4) << "level 2 is loaded";
    EXPECT_FALSE(Shown("LevelCompletePanel"));
    EXPECT_EQ(Count("next_level"), 1);
}

}  // namespace
