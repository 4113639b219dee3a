// The game played end to end: the program runs headless with the bot at the pointer, through
// the first three levels from a fresh settings store, and what it did is read back from its
// trace and its settings store. The same seed plays the same game, byte for byte. Each later
// level, with its own hazards, is won when played on its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/settings_store.h"
#include "support/program.h"
#include "support/test_dir.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

/// The revives of every summary line of a run ("level N won|lost restarts N revives N ..."),
/// added up.
int SummaryRevives(const std::string& output) {
    std::istringstream lines(output);
    int revives = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string level, outcome, restartsWord, revivesWord;
        int number = 0, restarts = 0, count = 0;
        if (words >> level >> number >> outcome >> restartsWord >> restarts >> revivesWord >> count &&
            level == "level" && (outcome == "won" || outcome == "lost") && restartsWord == "restarts" &&
            revivesWord == "revives")
            revives += count;
    }
    return revives;
}

int Count(const std::vector<json>& trace, const std::string& type) {
    int n = 0;
    for (const json& e : trace) n += e.value("type", "") == type;
    return n;
}

std::vector<json> ReadTrace(const fs::path& p) {
    std::vector<json> events;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) events.push_back(json::parse(line));
    return events;
}

struct AutoplayTest : ::testing::Test {
    TestDir dir;

    /// Three levels from a fresh store; at most 15 minutes of game time, so a bot that is stuck
    /// ends the run instead of the test's time.
    ProgramRun PlayThreeLevels(uint64_t seed, const std::string& name) {
        return RunProgram("--headless --autoplay --levels 3 --frames 54000 --seed " + std::to_string(seed) +
                          " --data-dir " + (dir / name).string() + " --trace " + (dir / (name + ".jsonl")).string());
    }
};

TEST_F(AutoplayTest, TheBotCompletesTheFirstThreeLevelsInOrderPaysEveryCoinAndTheSameSeedPlaysTheSameGame) {
    for (uint64_t seed : {1, 9}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string name = "seed" + std::to_string(seed);
        ProgramRun r = PlayThreeLevels(seed, name);
        ASSERT_EQ(r.status, 0) << r.output;
        // One summary line per level, each won.
        size_t at = 0;
        for (int level = 1; level <= 3; ++level) {
            at = r.output.find("level " + std::to_string(level) + " won", at);
            ASSERT_NE(at, std::string::npos) << "level " << level << " won, after the one before:\n" << r.output;
        }

        std::vector<int> registered;
        int wins = 0, paid = 0;
        const std::vector<json> trace = ReadTrace(dir / (name + ".jsonl"));
        EXPECT_EQ(SummaryRevives(r.output), Count(trace, "revive_taken")) << r.output;
        for (const json& e : trace) {
            const std::string type = e.value("type", "");
            if (type == "level_registered") {
                // A restart registers the same level again.
                const int number = e["number"].get<int>();
                if (registered.empty() || registered.back() != number) registered.push_back(number);
            } else if (type == "game_ended") {
                ++wins;
            } else if (type == "coins") {
                paid += e["change"].get<int>();
            } else if (type == "log") {
                EXPECT_NE(e["level"], "warning") << e.dump();
            }
        }
        EXPECT_EQ(registered, (std::vector<int>{1, 2, 3, 4})) << "the levels came one after the other";
        EXPECT_EQ(wins, 3);
        EXPECT_GT(paid, 0) << "defeated enemies pay coins";

        std::unique_ptr<SettingsStore> store = SettingsStore::Open(dir / name);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("CurrentLevel", 0), 6) << "the fourth level is the one to play next";
        EXPECT_EQ(store->GetInt("Coins", -1), paid) << "the purse holds every coin the trace paid";
        EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
    }
    ASSERT_EQ(PlayThreeLevels(1, "again").status, 0);
    EXPECT_TRUE(ReadFile(dir / "seed1.jsonl") == ReadFile(dir / "again.jsonl")) << "the two traces of seed 1 differ";
}

// Levels 4 and 5 with seeds where the character falls off and is revived. The summary counts
// every revive the trace shows taken, whatever the character was doing when it fell.
TEST_F(AutoplayTest, TheSummaryCountsEveryReviveWhateverTheCharacterWasDoingWhenItFell) {
    int taken = 0;
    for (const auto& [scene, seed] : {std::pair{6, 4}, std::pair{7, 7}}) {
        const std::string name = "revives" + std::to_string(scene);
        ProgramRun r = RunProgram("--headless --autoplay --levels 1 --frames 18000 --scene " + std::to_string(scene) +
                                  " --seed " + std::to_string(seed) + " --data-dir " + (dir / name).string() +
                                  " --trace " + (dir / (name + ".jsonl")).string());
        ASSERT_EQ(r.status, 0) << r.output;
        const int here = Count(ReadTrace(dir / (name + ".jsonl")), "revive_taken");
        EXPECT_EQ(SummaryRevives(r.output), here) << r.output;
        taken += here;
    }
    ASSERT_GE(taken, 1) << "no revive in these levels any more; pick other seeds";
}

// Levels 4 to 10 bring in the traps one at a time and then mix them (push, swing, piston,
// falling tiles); each must stay winnable, and the bot must win it, within five minutes of game
// time from a fresh store.
TEST_F(AutoplayTest, TheBotWinsEachLevelFromFourToTenPlayedOnItsOwn) {
    for (int level = 4; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string name = "level" + std::to_string(level);
        // The build list holds the loading and main scenes, the endless one, then the levels.
        ProgramRun r = RunProgram("--headless --autoplay --levels 1 --frames 18000 --scene " +
                                  std::to_string(level + 2) + " --data-dir " + (dir / name).string());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("level " + std::to_string(level) + " won"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
    }
}

}  // namespace
