// The program as a user runs it: exit codes, the asset check and repeatable headless runs.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status;
    std::string output;
};

ProgramRun Program(const std::string& args) {
    std::string cmd = std::string(BOARDBRAWL_BIN) + " " + args + " 2>&1";
    ProgramRun r{0, {}};
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct ProgramTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("bb_program_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ProgramTest, BadCommandLinesExitWithUsage) {
    for (const char* args : {"--no-such-flag", "--frames", "--frames -3", "--ads sometimes"}) {
        ProgramRun r = Program(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.output.find("usage: boardbrawl"), std::string::npos) << args;
    }
    EXPECT_EQ(Program("--help").status, 0);
    EXPECT_EQ(Program("--version").status, 0);
}

TEST_F(ProgramTest, AssetCheckPassesOnTheGameAndFailsOnBrokenData) {
    ProgramRun good = Program("--check-assets");
    EXPECT_EQ(good.status, 0) << good.output;
    ProgramRun bad = Program(std::string("--check-assets --assets ") + BROKEN_ASSETS);
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("bad_field.json"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("objectToFollw"), std::string::npos) << bad.output;
}

TEST_F(ProgramTest, SameSeedGivesTheSameTraceAndASummaryLine) {
    std::string common = "--headless --frames 120 --seed 1 --ads instant --data-dir " + (dir / "data").string();
    fs::path a = dir / "a.jsonl", b = dir / "b.jsonl";
    ProgramRun ra = Program(common + " --trace " + a.string());
    ProgramRun rb = Program(common + " --trace " + b.string());
    ASSERT_EQ(ra.status, 0) << ra.output;
    ASSERT_EQ(rb.status, 0) << rb.output;
    EXPECT_NE(ra.output.find("frames 120"), std::string::npos) << ra.output;
    std::string ta = ReadFile(a), tb = ReadFile(b);
    EXPECT_FALSE(ta.empty());
    EXPECT_NE(ta.find("\"scene_load\""), std::string::npos);
    EXPECT_EQ(ta, tb);
}

TEST_F(ProgramTest, SceneStartsOnThatLevelThroughTheLoadingAndMainScenes) {
    fs::path trace = dir / "t.jsonl";
    ProgramRun r = Program("--headless --frames 30 --scene 6 --ads instant --trace " + trace.string() + " --data-dir " +
                           (dir / "data").string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("scene 6"), std::string::npos) << r.output;
    std::string t = ReadFile(trace);
    // The managers came with the main scene, and the level registered with them.
    EXPECT_NE(t.find("\"scene\":\"scenes/main\""), std::string::npos);
    EXPECT_NE(t.find("\"index\":6,\"number\":4,"), std::string::npos) << "level 4 (build index 6) registered";
}

TEST_F(ProgramTest, ADamagedSettingsFileIsMovedAsideAndTheGameStarts) {
    fs::path data = dir / "data";
    fs::create_directories(data);
    const std::string garbage = "this is not a database, just bytes left by a crash";
    {
        std::ofstream f(data / "settings.db", std::ios::binary);
        f << garbage;
    }
    ProgramRun r = Program("--headless --frames 30 --ads instant --data-dir " + data.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frames 30"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("warning"), std::string::npos) << "the move is reported: " << r.output;
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("settings.db.corrupt", 0) == 0 && ReadFile(e.path()) == garbage)
            keptAside = true;
    EXPECT_TRUE(keptAside) << "the damaged file is kept, byte for byte, under another name";
}

TEST_F(ProgramTest, AReplayRepeatsTheRecordedRun) {
    std::string data = " --ads instant --data-dir ";
    fs::path rec = dir / "input.jsonl";
    ProgramRun live = Program("--headless --frames 90 --seed 3 --record " + rec.string() + " --trace " +
                              (dir / "live.jsonl").string() + data + (dir / "d0").string());
    ASSERT_EQ(live.status, 0) << live.output;
    for (const char* name : {"r1", "r2"}) {
        // No --seed: the recording's own seed is used.
        ProgramRun r = Program("--headless --replay " + rec.string() + " --trace " + (dir / name).string() + ".jsonl" +
                               data + (dir / name).string());
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("frames 90"), std::string::npos) << r.output;
    }
    std::string live_trace = ReadFile(dir / "live.jsonl");
    EXPECT_EQ(ReadFile(dir / "r1.jsonl"), live_trace);
    EXPECT_EQ(ReadFile(dir / "r2.jsonl"), live_trace);
}

}  // namespace
