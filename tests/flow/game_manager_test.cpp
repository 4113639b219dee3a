// The game manager: events, the coin purse, the end of a level, and start-up settings.

#include "flow_fixture.h"

#include <limits>
#include <set>

// Checks the rules the game manager and its delegates keep: who hears a raise, how coins reach the
// purse, and how a level ends and its flags reset. Most tests load the main scene through the
// fixture, call the manager directly, then read the store, the advert service or the trace to see
// the effect. Subscribers often record the manager's fields while an event is being raised,
// because the order of writing state and raising is part of what is checked. The purse arithmetic
// and the delegates are tested without a world.
TEST(FlowDelegate, SubscribersRunInOrderAndLeaveByToken) {
    GameManager::SimpleDelegate event;
    event.Raise();  // nobody listens: nothing happens
    std::vector<int> calls;
    auto first = event.Subscribe([&] { calls.push_back(1); });
    Delegate<>::Token third = 0;
    event.Subscribe([&] {
        calls.push_back(2);
        event.Unsubscribe(third);                      // removed during the raise: not called
        event.Subscribe([&] { calls.push_back(4); });  // added during the raise: next time
    });
    third = event.Subscribe([&] { calls.push_back(3); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    event.Unsubscribe(first);
    event.Unsubscribe(first);  // stale: ignored
    // Subscriber 2 runs, then the 4 added during the previous raise. This raise adds another 4,
    // which again has to wait, so the list holds one 4 and not two.
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{2, 4}));

    LevelManager::IntDelegate loaded;
    int got = 0;
    loaded.Subscribe([&](int index) { got = index; });
    loaded.Raise(7);
    EXPECT_EQ(got, 7);
}

// The subscriber pins the order: the purse is already stored when the event is raised, while the
// level coin is counted afterwards. Hence the pairs {1, 0} and {2, 1}; a listener that reads
// levelCoins during the event sees the count before this coin.
TEST_F(FlowTest, IncrementCoinsStoresThenRaisesThenCountsTheLevelCoin) {
    LoadMain();
    ASSERT_FALSE(store->HasKey("Coins"));
    EXPECT_EQ(Game().GetCoins(), 0);
    std::vector<std::pair<int, int>> seen;  // purse and level coins during the event
    Game().OnCoinsChanged.Subscribe([&] { seen.emplace_back(Game().GetCoins(), Game().levelCoins); });
    Game().IncrementCoins();
    EXPECT_EQ(store->GetInt("Coins", -1), 1);
    EXPECT_EQ(Game().levelCoins, 1);
    Game().IncrementCoins();
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}}));
    EXPECT_EQ(Game().GetLevelCoins(), 2);
}

TEST_F(FlowTest, AddCoinsChangesOnlyThePurse) {
    LoadMain();
    // Writing the store directly is enough to set the purse: the next AddCoins starts from 200 and
    // leaves 50, so the manager works from the stored value.
    store->SetInt("Coins", 200);
    Game().levelCoins = 7;
    int raised = 0;
    Game().OnCoinsChanged.Subscribe([&] { ++raised; });
    Game().AddCoins(-150);
    EXPECT_EQ(store->GetInt("Coins", -1), 50);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Game().levelCoins, 7);
    Game().AddCoins(-80);  // no lower bound
    EXPECT_EQ(Game().GetCoins(), -30);
    EXPECT_EQ(raised, 2);
}

// Plain int addition would overflow in several of these rows, which is undefined behaviour in C++.
// A sum that fits must come out exact even for extreme operands: 10 plus the minimum is the
// minimum + 10, while -5 plus the minimum stops at the minimum.
TEST(Purse, SaturatesAtTheEndsOfIntInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const struct {
        int purse, change, after;
    } cases[] = {
        {0, 1, 1},              // the first coin
        {200, -150, 50},        // a purchase
        {200, -200, 0},         // one that takes it all
        {50, -80, -30},         // no lower bound of its own
        {kMax - 1, 1, kMax},    // filling up
        {kMax, 1, kMax},        // full: a paid coin changes nothing
        {kMax, kMax, kMax},     // nor does a large reward
        {kMax, -1, kMax - 1},   // a full purse still spends
        {10, kMin, kMin + 10},  // the most negative change
        {-5, kMin, kMin},       // beyond it: saturates
        {kMin, -1, kMin},       // at the very bottom
        {kMin, kMax, -1},       // the widest change that fits
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameManager::PurseAfter(c.purse, c.change), c.after) << c.purse << " + " << c.change;
}

// The trace records the change that took effect, not the one requested. From max - 1 the first
// coin adds 1, the second adds 0, and the reward of 3 * 2 = 6 also adds 0. The event is still
// raised each time, so listeners can't take a raise as proof that the purse changed.
TEST_F(FlowTest, AFullPurseStaysFullAndTracesTheChangeItTook) {
    LoadMain();
    store->SetInt("Coins", std::numeric_limits<int>::max() - 1);  // an edited store
    int raised = 0;
    Game().OnCoinsChanged.Subscribe([&] { ++raised; });
    Game().IncrementCoins();
    Game().IncrementCoins();
    Game().AddCoins(3 * Game().levelCoins);
    EXPECT_EQ(Game().GetCoins(), std::numeric_limits<int>::max());
    EXPECT_EQ(Game().levelCoins, 2) << "every coin still counts for the level";
    EXPECT_EQ(raised, 3);
    std::vector<int> changes;
    for (const auto& e : TraceOf("coins")) changes.push_back(e["change"].get<int>());
    EXPECT_EQ(changes, (std::vector<int>{1, 0, 0}));
}

TEST_F(FlowTest, LevelCompleteWithoutAnAdvertStartsTheEndAtOnceAndFadesAfterATenth) {
    LoadMain();
    LoadLevelIndex(3);
    Level& level = CurrentLevel();
    // Sets the enemies walking first, so that finding them stopped after LevelComplete proves
    // something.
    for (auto& b : level.boards) b->ToggleWalk(true);
    int toNext = 0;
    Game().ToNextLevel.Subscribe([&] { ++toNext; });
    const double t0 = world.time().time;
    Game().LevelComplete();
    EXPECT_EQ(ads.GetCounts().interstitials, 1);
    EXPECT_TRUE(Game().toNextLevel);
    EXPECT_EQ(Game().state, GameManager::State::LevelComplete);
    EXPECT_EQ(toNext, 1);
    for (auto& b : level.boards)
        for (auto& e : b->enemies) EXPECT_FALSE(EnemyOf(e).walking()) << "enemies stop";
    // No frame has run since LevelComplete, so the flag, the state and the event are immediate
    // while the fade is delayed.
    EXPECT_TRUE(TraceOf("hud_fade").empty());
    Step(0.2f);
    auto fades = TraceOf("hud_fade");
    ASSERT_FALSE(fades.empty());
    EXPECT_EQ(fades[0].value("alpha", -1.0), 1.0);
    EXPECT_TRUE(fades[0].value("loadNextLevel", false));
    // The delay can only end on a frame, so the fade may come up to one frame away from 0.1 s; the
    // extra millisecond absorbs rounding.
    EXPECT_NEAR(fades[0].value("time", 0.0) - t0, 0.1, kDt + 1e-3);
}

TEST_F(FlowTest, LevelCompleteWaitsForTheAdvertToClose) {
    LoadMain();
    LoadLevelIndex(3);
    ads.SetHoldAdverts(true);
    Game().LevelComplete();
    // Thirty frames are half a second, well past the 0.1 s fade delay, so an end of level that did
    // not wait for the advert would show by now.
    Frames(30);
    EXPECT_FALSE(Game().toNextLevel);
    EXPECT_EQ(ads.CloseHeldAdverts(), 1);
    EXPECT_TRUE(Game().toNextLevel);
}

// Sixty is a floor, not a fixed setting: 59 is raised, 120 is kept, and -1 counts as below it.
// Start is called again by hand for each row.
TEST_F(FlowTest, TargetFrameRateIsRaisedToSixty) {
    LoadMain();
    const struct { int before, after; } cases[] = {{-1, 60}, {30, 60}, {59, 60}, {60, 60}, {120, 120}};
    for (auto& c : cases) {
        Time::SetTargetFrameRate(c.before);
        Game().Start();
        EXPECT_EQ(Time::targetFrameRate(), c.after) << "from " << c.before;
    }
}

// Both events are raised with the state at InGame: GameStarted sets it before raising, GameEnded
// moves to LevelComplete only after raising. A second GameStarted is not filtered out and raises
// again, giving three entries.
TEST_F(FlowTest, GameStartedAndEndedSetTheStateAroundTheirEvents) {
    LoadMain();
    std::vector<GameManager::State> during;
    Game().OnGameStarted.Subscribe([&] { during.push_back(Game().state); });
    Game().OnGameEnded.Subscribe([&] { during.push_back(Game().state); });
    Game().GameStarted();
    Game().GameStarted();
    Game().GameEnded();
    EXPECT_EQ(during, (std::vector<GameManager::State>{GameManager::State::InGame, GameManager::State::InGame,
                                                       GameManager::State::InGame}));
    EXPECT_EQ(Game().state, GameManager::State::LevelComplete);
    // No subscriber: raising does nothing.
    Game().ToNextLevel.Raise();
}

TEST_F(FlowTest, GameOverAndTheNextLoadToggleTheFlags) {
    LoadMain();
    Game().GameOver();
    EXPECT_TRUE(Game().gameIsOver);
    EXPECT_EQ(TraceOf("hud_game_over").size(), 1u);
    Game().toNextLevel = true;
    // Called directly, without loading a level, with both flags set beforehand so that each one
    // has something to clear.
    Game().ReInitializeOnNewLevel();
    EXPECT_FALSE(Game().gameIsOver);
    EXPECT_FALSE(Game().toNextLevel);
}

TEST_F(FlowTest, ALevelRegistersBeforeItsBoardsAreAssembled) {
    LoadMain();
    // Values a fresh level must not keep, so the reset to MainMenu and zero coins is visible at
    // the end.
    Game().state = GameManager::State::LevelComplete;
    Game().levelCoins = 12;
    std::vector<bool> boardsEmpty;
    int numberOfBoards = -1;
    Levels().NewLevelFinishedLoading.Subscribe([&](int) {
        Level& level = CurrentLevel();
        numberOfBoards = level.numberOfBoards;
        // At registration the list already has its full size of two, but each entry is still an
        // empty reference. A subscriber may count the boards here but must not dereference them.
        for (auto& b : level.boards) boardsEmpty.push_back(!b);
    });
    LoadLevelIndex(3);
    EXPECT_EQ(numberOfBoards, 2);
    EXPECT_EQ(boardsEmpty, (std::vector<bool>{true, true}));
    EXPECT_EQ(Game().state, GameManager::State::MainMenu);
    EXPECT_EQ(Game().levelCoins, 0);
}

// Subscribing after level 3 has loaded leaves two registrations to observe: the won change to 4
// and the restart of 4. Each route sets a different flag, and both flags must be false by the time
// subscribers run.
TEST_F(FlowTest, TheFlagsAreClearWhenTheNextLevelRegisters) {
    LoadMain();
    LoadLevelIndex(3);
    struct Seen {
        bool gameIsOver, toNextLevel;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    Levels().NewLevelFinishedLoading.Subscribe([&](int) { seen.push_back({Game().gameIsOver, Game().toNextLevel}); });
    // A won level: the level end sets toNextLevel, the HUD fade goes on to the next level.
    Advance(4, [&] { Game().LevelComplete(); });
    // A lost one: the game-over panel's restart reloads it.
    Advance(4, [&] {
        Game().GameOver();
        Levels().Restart();
    });
    EXPECT_EQ(seen, (std::vector<Seen>{{false, false}, {false, false}}));
}

TEST_F(FlowTest, SupportPhrasesAndASecondManager) {
    LoadMain();
    std::set<std::string> phrases;
    // Comparing whole sets fails on a missing phrase as well as on an unexpected one. With two
    // equally likely phrases, 60 draws would miss one about once in 2^59 runs.
    for (int i = 0; i < 60; ++i) phrases.insert(Game().GetSupportPhrase());
    EXPECT_EQ(phrases, (std::set<std::string>{"AWESOME !", "GREAT !"}));

    GameManager* first = GameManager::Instance.get();
    SceneObject* extra = world.CreateObject("SecondManager");
    Ref<SceneObject> extraRef = extra;
    extra->AddComponent<GameManager>();
    // No frame has run since AddComponent, so the duplicate goes at once. Check it through the
    // Ref, as the raw pointer may no longer be usable.
    EXPECT_FALSE(extraRef) << "the second manager removes its own object";
    EXPECT_EQ(GameManager::Instance.get(), first);
}
