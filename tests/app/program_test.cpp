// The program as a user runs it: exit codes, the asset check, repeatable headless runs, and the
// headless demo of `./run` from the checked-in files alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/test_dir.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file through its stream buffer, so spaces and line ends survive for the exact
// comparisons below. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The test framework builds a new fixture for each test, so `dir` is made anew every time; data
// folders, traces and asset copies go under it.
struct ProgramTest : ::testing::Test {
    TestDir dir;
};

TEST_F(ProgramTest, BadCommandLinesExitWithUsage) {
    // One line for each kind of mistake: an unknown flag, a missing value, a number out of range
    // and a word outside the allowed set.
    for (const char* args : {"--no-such-flag", "--frames", "--frames -3", "--ads sometimes"}) {
        ProgramRun r = RunProgram(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.output.find("usage: boardbrawl"), std::string::npos) << args;
    }
    // Asking for help or the version is a request, not a mistake, so it exits with 0.
    EXPECT_EQ(RunProgram("--help").status, 0);
    EXPECT_EQ(RunProgram("--version").status, 0);
}

TEST_F(ProgramTest, AssetCheckPassesOnTheGameAndFailsOnBrokenData) {
    ProgramRun good = RunProgram("--check-assets");
    EXPECT_EQ(good.status, 0) << good.output;
    ProgramRun bad = RunProgram(std::string("--check-assets --assets ") + BROKEN_ASSETS);
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("bad_field.json"), std::string::npos) << bad.output;
    // The misspelt field name must be quoted in the message, so a designer can search for it in
    // the named file.
    EXPECT_NE(bad.output.find("objectToFollw"), std::string::npos) << bad.output;
}

TEST_F(ProgramTest, TheAssetCheckRefusesImpossibleDesignerValuesNamingFileAndPath) {
    // Each file holds one impossible value for the game's own types.
    const struct {
        // File name without its extension; the loop below adds ".json".
        const char* file;
        // The JSON list that becomes the root object's components, hence the
        // `$.root.components[0]` in the expected paths.
        const char* components;
        // Matched as a part of the output, so the directory printed before the file name does not
        // matter, and an entry may stop before the end of the message.
        const char* error;
    } cases[] = {
        {"capsule", R"([{"type": "CapsuleCollider", "radius": -0.35}])",
         "capsule.json: $.root.components[0].radius: must be 0.001..100000 m, not -0.35"},
        {"negative_mass", R"([{"type": "Rigidbody", "mass": -1}])",
         "negative_mass.json: $.root.components[0].mass: must be 0.001..100000 kg, not -1"},
        {"huge_mass", R"([{"type": "Rigidbody", "mass": 1e300}])",
         "huge_mass.json: $.root.components[0].mass: 1e+300 is not a finite number a float can hold"},
        {"box", R"([{"type": "BoxCollider", "size": [1, -2, 1]}])",
         "box.json: $.root.components[0].size[1]: must be 0..100000 m, not -2"},
        {"mesh", R"([{"type": "MeshRenderer", "size": [-1, 1, 1]}])",
         "mesh.json: $.root.components[0].size[0]: must be 0..100000 m, not -1"},
        {"colour", R"([{"type": "SpriteRenderer", "color": [1, 1, -0.5, 1]}])",
         "colour.json: $.root.components[0].color[2]: a colour channel is at least 0"},
        {"corridor_code", R"([{"type": "Board", "leftCorridor": 1e18, "corridor": {"ref": "."}}])",
         "corridor_code.json: $.root.components[0].leftCorridor: 1e+18 is outside the whole numbers an int field"},
        {"no_corridor", R"([{"type": "Board", "leftCorridor": 1, "rightCorridor": 2}])",
         "no_corridor.json: $.root.components[0]: Board: missing required field \"corridor\""},
        // A rule between two fields, each fine on its own.
        {"camera", R"([{"type": "Camera", "nearClipPlane": 10, "farClipPlane": 5}])",
         "camera.json: $.root.components[0]: nearClipPlane, farClipPlane: the near plane must lie before the far"},
    };
    fs::path assets = dir / "assets";
    fs::create_directories(assets / "templates");
    // Beside them, what any data set needs to be checked at all: the game's project files.
    std::ofstream(assets / "build.json") << R"({"scenes": []})";
    // Taken from the real game, so that the component values are the only thing wrong with this
    // data set.
    for (const char* project : {"physics.json", "materials.json"})
        fs::copy_file(fs::path(GAME_ASSETS) / project, assets / project);
    // Levels end with this template, and the asset check reports its absence as a problem of its
    // own.
    std::ofstream(assets / "templates" / "Ending.json") << R"({"root": {"name": "Ending"}})";
    for (auto& c : cases)
        std::ofstream(assets / "templates" / (std::string(c.file) + ".json"))
            << R"({"root": {"name": "Thing", "components": )" << c.components << "}}";
    // One run covers all the files, so the check must carry on after a bad file and report every
    // case, not stop at the first.
    ProgramRun r = RunProgram("--check-assets --assets " + assets.string());
    EXPECT_EQ(r.status, 1) << r.output;
    for (auto& c : cases) EXPECT_NE(r.output.find(c.error), std::string::npos) << c.file << "\n" << r.output;
}

TEST_F(ProgramTest, ListTypesPrintsTheDesignersReference) {
    ProgramRun r = RunProgram("--list-types");
    ASSERT_EQ(r.status, 0) << r.output;
    // A sample of each kind of entry: components, a field with its unit and range, the limits of a
    // list, operations with their parameter types, and a record. The range 0.001..100000 is the
    // one the capsule case above is refused by.
    for (const char* piece : {"CapsuleCollider (component)", "radius", "m, 0.001..100000", "LevelManager (component)",
                              "list of template", "at least 1 item(s), required", "Board (component)",
                              "SetRandomEnemies(bool)", "SetTutorial(string)", "MeshPart (record)"})
        EXPECT_NE(r.output.find(piece), std::string::npos) << piece;
    EXPECT_NE(RunProgram("--help").output.find("--list-types"), std::string::npos);
}

TEST_F(ProgramTest, SameSeedGivesTheSameTraceAndASummaryLine) {
    // Both runs share one data directory, so the second starts from whatever the first saved.
    // Equal traces therefore also need 120 frames without input to leave nothing behind that
    // changes the next run.
    std::string common = "--headless --frames 120 --seed 1 --ads instant --data-dir " + (dir / "data").string();
    fs::path a = dir / "a.jsonl", b = dir / "b.jsonl";
    ProgramRun ra = RunProgram(common + " --trace " + a.string());
    ProgramRun rb = RunProgram(common + " --trace " + b.string());
    ASSERT_EQ(ra.status, 0) << ra.output;
    ASSERT_EQ(rb.status, 0) << rb.output;
    EXPECT_NE(ra.output.find("frames 120"), std::string::npos) << ra.output;
    std::string ta = ReadFile(a), tb = ReadFile(b);
    // Two traces that were never written would read as two empty strings and compare equal.
    EXPECT_FALSE(ta.empty());
    EXPECT_NE(ta.find("\"scene_load\""), std::string::npos);
    EXPECT_EQ(ta, tb);
}

TEST_F(ProgramTest, SceneStartsOnThatLevelThroughTheLoadingAndMainScenes) {
    fs::path trace = dir / "t.jsonl";
    // `--scene` takes a build index, not a level number. Indices 0 to 2 are the loading, main and
    // endless scenes, so level 4 has index 4 + 2 = 6.
    ProgramRun r = RunProgram("--headless --frames 30 --scene 6 --ads instant --trace " + trace.string() +
                              " --data-dir " + (dir / "data").string());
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
        // The enclosing block closes the stream, so the bytes are in the file before the program
        // opens it.
        std::ofstream f(data / "settings.db", std::ios::binary);
        f << garbage;
    }
    ProgramRun r = RunProgram("--headless --frames 30 --ads instant --data-dir " + data.string());
    // A damaged store costs a warning, not the start: the run still ends with 0 after its 30
    // frames.
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frames 30"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("warning"), std::string::npos) << "the move is reported: " << r.output;
    bool keptAside = false;
    // `rfind` with position 0 is a test for a prefix; whatever follows "settings.db.corrupt" in
    // the name is left open. Comparing the contents shows that the old file was moved and not
    // rewritten.
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("settings.db.corrupt", 0) == 0 && ReadFile(e.path()) == garbage)
            keptAside = true;
    EXPECT_TRUE(keptAside) << "the damaged file is kept, byte for byte, under another name";
}

TEST_F(ProgramTest, AReplayRepeatsTheRecordedRun) {
    // Ends with the flag, so each run appends its own directory (d0, r1, r2). Every replay thus
    // starts from a fresh store, as the live run did; saved progress from another run could change
    // the trace.
    std::string data = " --ads instant --data-dir ";
    fs::path rec = dir / "input.jsonl";
    ProgramRun live = RunProgram("--headless --frames 90 --seed 3 --record " + rec.string() + " --trace " +
                                 (dir / "live.jsonl").string() + data + (dir / "d0").string());
    ASSERT_EQ(live.status, 0) << live.output;
    for (const char* name : {"r1", "r2"}) {
        // No --seed: the recording's own seed is used.
        ProgramRun r = RunProgram("--headless --replay " + rec.string() + " --trace " + (dir / name).string() +
                                  ".jsonl" + data + (dir / name).string());
        ASSERT_EQ(r.status, 0) << r.output;
        // No `--frames` was given either, so the 90 has to come from the recording.
        EXPECT_NE(r.output.find("frames 90"), std::string::npos) << r.output;
    }
    std::string live_trace = ReadFile(dir / "live.jsonl");
    EXPECT_EQ(ReadFile(dir / "r1.jsonl"), live_trace);
    // The second replay reads the recording after the first has used it, so it also shows that
    // replaying leaves the file intact.
    EXPECT_EQ(ReadFile(dir / "r2.jsonl"), live_trace);
}

// Levels 1, 5 and 10 and the endless level, each played for 3000 frames from the demo's
// input (a tap on start, then walking): under the sanitizers any report fails the run.
TEST_F(ProgramTest, LevelsPlayThreeThousandFramesHeadless) {
    // Build indices are the level number plus 2: 3, 7 and 12 are levels 1, 5 and 10, and 2 is the
    // endless level.
    for (int scene : {3, 7, 12, 2}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        fs::path data = dir / ("data" + std::to_string(scene));
        ProgramRun r = RunProgram("--headless --frames 3000 --scene " + std::to_string(scene) + " --replay " +
                                  GAME_ASSETS + "/demo/walk.jsonl --data-dir " + data.string());
        EXPECT_EQ(r.status, 0) << r.output;
        // 3000 frames at 60 per second are 50 s of game time.
        EXPECT_NE(r.output.find("frames 3000 game_time 50.000 scene " + std::to_string(scene)), std::string::npos)
            << r.output;
    }
}

// What a fresh clone has: the tracked files of the source tree. `./run` there, without a
// display, plays the demo from them (with the program built here instead of building one).
TEST_F(ProgramTest, TheHeadlessDemoOfRunPlaysFromTheCheckedInFilesAlone) {
    const std::string src = SOURCE_DIR;
    if (RunCommand("git -C " + src + " rev-parse --is-inside-work-tree").status != 0)
        GTEST_SKIP() << "not a git checkout: nothing to tell checked-in files by";
    // Lists the untracked files under assets that an ignore rule hides. Such a file would be
    // present here but absent from a clone, so the list has to be empty.
    ProgramRun ignored = RunCommand("git -C " + src + " ls-files --others --ignored --exclude-standard -- assets");
    ASSERT_EQ(ignored.status, 0) << ignored.output;
    EXPECT_EQ(ignored.output, "") << "ignore rules hide files the game may need";

    // Only the script and the assets are needed, because the built program is handed over through
    // BOARDBRAWL_BIN.
    ProgramRun tracked = RunCommand("git -C " + src + " ls-files -- run assets");
    ASSERT_EQ(tracked.status, 0) << tracked.output;
    fs::path clone = dir / "clone";
    std::istringstream names(tracked.output);
    for (std::string name; std::getline(names, name);) {
        if (!fs::exists(fs::path(src) / name)) continue;  // deleted, not yet committed
        // `copy_file` does not create missing directories.
        fs::create_directories((clone / name).parent_path());
        fs::copy_file(fs::path(src) / name, clone / name);
    }
    // The script is started directly as `./run`, which needs the execute bit; `add` leaves the
    // other permission bits as they are.
    fs::permissions(clone / "run", fs::perms::owner_exec, fs::perm_options::add);

    // Both display variables are removed, so the script takes its headless way even on a desktop.
    // It starts inside the copy, where its trace is looked for below.
    ProgramRun r =
        RunCommand("cd " + clone.string() + " && env -u DISPLAY -u WAYLAND_DISPLAY BOARDBRAWL_BIN=" + BOARDBRAWL_BIN +
                   " ./run --data-dir " + (dir / "data").string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("headless demo"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("level 3 won"), std::string::npos) << "the bot played three levels: " << r.output;
    std::string trace = ReadFile(clone / "build" / "demo-trace.jsonl");
    EXPECT_NE(trace.find("\"level_registered\""), std::string::npos) << "the first level started";
    EXPECT_NE(trace.find("\"game_ended\""), std::string::npos) << "a level was won";
}

// A copy of the game's assets with one file cut short or removed, for the asset check.
fs::path BrokenCopy(const fs::path& into, const std::string& file, bool remove) {
    // Works on a full copy, so the game's own assets stay untouched and the chosen file is the
    // single defect. `remove` decides between deleting that file and cutting it to half its
    // length.
    fs::copy(GAME_ASSETS, into, fs::copy_options::recursive);
    if (remove) {
        fs::remove(into / file);
    } else {
        // The text must be read before the file is opened for writing, since `trunc` empties it.
        // Half a JSON document no longer parses, which leads to the messages with a line and a
        // column.
        std::string text = ReadFile(into / file);
        std::ofstream(into / file, std::ios::trunc) << text.substr(0, text.size() / 2);
    }
    return into;
}

// Every bad input is refused: a message that names what is wrong, and a non-zero exit (2 for
// a bad command line, with the usage; 1 for what the run could not do).
TEST_F(ProgramTest, BadInputIsRefusedWithAMessageAndAFailingExit) {
    const std::string data = " --data-dir " + (dir / "data").string();
    // Three separate copies with one defect each, so the check has to report exactly "1
    // problem(s)" for every one.
    const std::string noEnding = BrokenCopy(dir / "no_ending", "templates/Ending.json", true).string();
    const std::string cutMaterials = BrokenCopy(dir / "cut_materials", "materials.json", false).string();
    const std::string cutPhysics = BrokenCopy(dir / "cut_physics", "physics.json", false).string();
    struct Case {
        // The command line without the data directory, which the loop appends.
        std::string args;
        int status;
        // Each piece must occur in the output. Numbers that depend on where the file was cut, such
        // as line and column, fall between the pieces.
        std::vector<std::string> messages;
    };
    // /proc takes no new files or directories, even from root, so these paths fail on any Linux
    // account. The others are either contradictions found in the command line (2) or asset files
    // that cannot be used (1).
    const Case cases[] = {
        {"--headless --frames 10 --record /proc/nope/r.jsonl",
         1,
         {"input recording /proc/nope/r.jsonl: cannot create the file"}},
        {"--headless --frames 10 --trace /proc/nope/t.jsonl", 1, {"trace /proc/nope/t.jsonl: cannot create the file"}},
        {"--headless --frames 10 --screenshot s.png --at-frame 50",
         2,
         {"--at-frame 50 comes after the last frame (--frames 10)", "usage: boardbrawl"}},
        {"--headless --screenshot s.png --at-frame 0", 2, {"--at-frame needs a frame number of 1 or more"}},
        {"--headless --frames 10 --at-frame 5", 2, {"--at-frame needs --screenshot FILE"}},
        {"--check-assets --assets " + noEnding,
         1,
         {"no_ending/templates/Ending.json: missing: every level ends with the template \"Ending\"",
          "check-assets: 1 problem(s)"}},
        {"--check-assets --assets " + cutMaterials,
         1,
         {"cut_materials/materials.json: line ", ", column ", "check-assets: 1 problem(s)"}},
        {"--check-assets --assets " + cutPhysics,
         1,
         {"cut_physics/physics.json: line ", ", column ", "check-assets: 1 problem(s)"}},
        {"--headless --frames 10 --assets " + cutMaterials, 1, {"cut_materials/materials.json: line "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun r = RunProgram(c.args + data);
        EXPECT_EQ(r.status, c.status) << r.output;
        for (const std::string& m : c.messages) EXPECT_NE(r.output.find(m), std::string::npos) << m << "\n" << r.output;
    }
    // The name is relative, so a picture taken in spite of the refusal would land in the working
    // directory of the test.
    EXPECT_FALSE(fs::exists("s.png"));
}

// A screenshot run ends after its picture; one stopped before it says so and fails.
TEST_F(ProgramTest, AScreenshotRunEndsAfterItsPictureOrFails) {
    fs::path shot = dir / "s.png";
    std::string data = " --data-dir " + (dir / "data").string();
    // No `--frames` here: the picture at frame 3 is what has to end the run.
    ProgramRun r = RunProgram("--headless --screenshot " + shot.string() + " --at-frame 3" + data);
    // Comes before the status check, because a machine without off-screen drawing fails the run
    // for a reason this test is not about.
    if (r.output.find("cannot draw") != std::string::npos) GTEST_SKIP() << "no off-screen GL here: " << r.output;
    ASSERT_EQ(r.status, 0) << r.output;
    // The space after the 3 keeps counts such as 30 from matching.
    EXPECT_NE(r.output.find("frames 3 "), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(shot));

    // Stopped once it is running (its frames write loading-bar lines to the trace).
    fs::path late = dir / "late.png", trace = dir / "t.jsonl";
    // The program runs in the background while the shell polls the trace; `-s` keeps grep quiet
    // until the file exists. `wait` then hands the program's own exit status on as that of the
    // whole command. At 60 frames per second, frame 100000000 is about 19 days of game time away,
    // so the signal comes first.
    ProgramRun stopped =
        RunCommand(std::string(BOARDBRAWL_BIN) + " --headless --screenshot " + late.string() +
                   " --at-frame 100000000 --trace " + trace.string() + data + " 2>&1 & p=$!; until grep -qs " +
                   "loading_bar " + trace.string() + "; do sleep 0.05; done; kill -TERM $p; wait $p");
    // Death by the signal would show up as 128 + 15 = 143; 1 means that the program handled it,
    // reported the missing picture and exited by itself.
    EXPECT_EQ(stopped.status, 1) << stopped.output;
    EXPECT_NE(stopped.output.find("before frame 100000000; " + late.string() + " was not written"), std::string::npos)
        << stopped.output;
    EXPECT_FALSE(fs::exists(late));
}

}  // namespace
