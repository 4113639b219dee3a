// The command line: every flag read as documented, and bad input refused with a reason.

#include <gtest/gtest.h>

#include "app/options.h"

namespace {

TEST(OptionsTest, ReadsEveryFlag) {
    // All flags share one command line, which also shows that they combine. `--at-frame 30` is
    // valid only because `--screenshot` is present and 30 lies within the 120 frames.
    ParseResult r = ParseOptions({"--headless", "--frames",   "120",     "--dt",     "0.02",     "--seed",
                                  "7",          "--data-dir", "/tmp/d",  "--scene",  "3",        "--ads",
                                  "none",       "--trace",    "t.jsonl", "--assets", "a",        "--screenshot",
                                  "s.png",      "--at-frame", "30",      "--record", "r.txt",    "--bonus",
                                  "Psychic",    "--bonus",    "Giant",   "--screen", "1080x1920"});
    ASSERT_TRUE(r.ok) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.scene, 3);
    EXPECT_EQ(o.ads, "none");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_EQ(o.assets, "a");
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.atFrame, 30);
    EXPECT_EQ(o.record, "r.txt");
    // `--bonus` may be repeated; the list keeps the order of the command line.
    EXPECT_EQ(o.bonuses, (std::vector<LevelBonus>{LevelBonus::Psychic, LevelBonus::Giant}));
    EXPECT_EQ(o.screenWidth, 1080);
    EXPECT_EQ(o.screenHeight, 1920);
    // An empty command line is valid and leaves the defaults.
    EXPECT_TRUE(ParseOptions({}).ok);
    EXPECT_EQ(ParseOptions({}).options.screenWidth, 540);
    EXPECT_FLOAT_EQ(ParseOptions({}).options.dt, 1.0f / 60);
}

TEST(OptionsTest, RefusesUnknownAndMalformedFlags) {
    // Some entries pin down less obvious limits: "nan" reads as a float but is no usable step,
    // "psychic" fails where "Psychic" passes above, and 999999999 fits an int yet is refused as a
    // scene.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "x"},
        {"--frames", "-1"},
        {"--frames", "1e3"},
        {"--dt", "0"},
        {"--dt", "abc"},
        {"--dt", "nan"},
        {"--seed", "1.5"},
        {"--ads", "lots"},
        {"--bonus"},
        {"--bonus", "Flying"},
        {"--bonus", "psychic"},
        {"--screen", "1080"},
        {"--screen", "0x100"},
        {"--screen", "100x200x3"},
        {"--screen", "-5x10"},
        {"--trace"},
        {"--scene", "999999999"},
        {"frames"},
        {"--record", "a", "--replay", "b"},
        // Screenshots that could never be taken.
        {"--screenshot", "s.png", "--at-frame", "0"},
        {"--screenshot", "s.png", "--frames", "10", "--at-frame", "11"},
        {"--at-frame", "5"},
    };
    for (const auto& args : bad) {
        ParseResult r = ParseOptions(args);
        // `args[0]` labels a failure, so no list above may be empty.
        EXPECT_FALSE(r.ok) << args[0];
        EXPECT_FALSE(r.error.empty());
    }
    // The edge of the rule: frames count from 1, so with 10 frames 10 is accepted, while 0 and 11
    // are refused above.
    EXPECT_TRUE(ParseOptions({"--screenshot", "s.png", "--frames", "10", "--at-frame", "10"}).ok) << "the last frame";
}

}  // namespace
