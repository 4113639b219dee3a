// The skin picture tool: file names after the objects and the local time, names that would
// leave the folder refused with nothing written, the picture's size at an upscale, a second
// picture within the same second replacing the first, the showcase's two keys, and the
// --skin-pictures command writing one transparent picture per hat.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/drawing.h"
#include "app/game_run.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/image.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/scene_capture.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"
#include "skins/epi_showcase.h"
#include "skins/skin_screenshot_taker.h"
#include "skins_fixture.h"
#include "support/program.h"

namespace {

namespace fs = std::filesystem;

// std::tm counts years from 1900 and months from 0, so May 2026 goes in as 126 and 4, and the year
// 987 as -913. Callers pass ordinary calendar numbers.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Paths are taken relative to the root and include folders as well as files, so two sets compare
// equal when the tree holds the same entries. Contents are not compared.
std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) out.insert(fs::relative(e.path(), root).string());
    return out;
}

// Reads in binary, so picture bytes arrive unchanged. A file that cannot be opened gives an empty
// string rather than a failure, so a comparison with a known text fails on it.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SkinPictureNames, AfterTheObjectAndTheLocalTime) {
    std::string error;
    EXPECT_EQ(SkinScreenshotTaker::FileName("Crown", At(2026, 5, 3, 14, 7, 9), error),
              "CrownSS-2026.05.03.14.07.09.png");
    // The year is padded to four digits, 987 becoming 0987, and the space in the object's name is
    // kept.
    EXPECT_EQ(SkinScreenshotTaker::FileName("Top Hat", At(987, 12, 31, 23, 59, 58), error),
              "Top HatSS-0987.12.31.23.59.58.png");
    // Both calls share this string, so a reason left by either one would show here.
    EXPECT_EQ(error, "");

    int w = 0, h = 0;
    // Width and height are each multiplied by the upscale: 1080 x 4 is 4320 and 1920 x 4 is 7680.
    SkinScreenshotTaker::PictureSize(1080, 1920, 4, w, h);
    EXPECT_EQ(w, 4320);
    EXPECT_EQ(h, 7680);
    SkinScreenshotTaker::PictureSize(64, 64, 1, w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
}

// A name that would lead out of the folder, or none at all, is refused with a reason, and
// nothing is written: not in the folder, not beside it, not where the name points.
TEST(SkinPictureNames, NamesThatWouldLeaveTheFolderAreRefused) {
    TestDir dir;
    fs::create_directories(dir / "pictures");
    fs::create_directories(dir / "elsewhere");
    World world;
    World::Scope scope(world);
    auto* taker = world.CreateObject("Camera")->AddComponent<SkinScreenshotTaker>();
    taker->outputFolder = (dir / "pictures").string();
    // Taken after both folders are made, so they belong to the expected state. It covers the whole
    // test folder, which is how a file written beside "pictures" or into "elsewhere" would be
    // noticed.
    const std::set<std::string> before = FilesUnder(dir.path());
    struct Case {
        std::string name;
        const char* reason;
    };
    // The reason is a fragment looked for in the message, not the whole text. "..Crown" holds no
    // separator and is still refused for its two dots. The last name is built with an explicit
    // length of 6, because a plain literal would end at the zero byte and become the harmless
    // "Cr".
    const Case cases[] = {
        {"", "without a name"},
        {"hats/Crown", "separator"},
        {"../Crown", "separator"},
        {"..", "\"..\""},
        {"..Crown", "\"..\""},
        {(dir / "elsewhere" / "Crown").string(), "separator"},
        {"hats\\Crown", "separator"},
        {"C:Crown", "separator"},
        {std::string("Cr\0own", 6), "separator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // An empty result is the sign of refusal, with the reason in the error string. The same
        // name then goes through SaveScreenshot, which must refuse it for the same reason.
        EXPECT_EQ(SkinScreenshotTaker::FileName(c.name, At(2026, 1, 1, 0, 0, 0), error), "");
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // SaveScreenshot appends to this list, so it is emptied first for the count of 1 to speak
        // for this name alone.
        taker->failures.clear();
        EXPECT_FALSE(taker->SaveScreenshot(c.name));
        ASSERT_EQ(taker->failures.size(), 1u);
        EXPECT_NE(taker->failures[0].find(c.reason), std::string::npos) << taker->failures[0];
    }
    EXPECT_TRUE(taker->written.empty());
    EXPECT_EQ(FilesUnder(dir.path()), before) << "nothing written anywhere";

    // A link in the folder under a picture's name is not followed.
    taker->now = [] { return std::chrono::system_clock::from_time_t(0); };
    std::tm local{};
    const std::time_t zero = 0;
    // The file name carries local time, so the expected name must be worked out in the machine's
    // own zone. With the taker's clock fixed at the same instant, both sides arrive at one name
    // and the link lies exactly where the picture would go.
    localtime_r(&zero, &local);
    std::string error;
    const std::string file = SkinScreenshotTaker::FileName("Crown", local, error);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the link to it is made.
    std::ofstream(dir / "elsewhere" / "target") << "keep";
    fs::create_symlink(dir / "elsewhere" / "target", dir / "pictures" / file);
    taker->failures.clear();
    EXPECT_FALSE(taker->SaveScreenshot("Crown"));
    ASSERT_EQ(taker->failures.size(), 1u);
    EXPECT_NE(taker->failures[0].find("a link is in the way"), std::string::npos) << taker->failures[0];
    // Writing through the link would have replaced this text.
    EXPECT_EQ(Bytes(dir / "elsewhere" / "target"), "keep");
}

// The showcase scene drawn off screen, as the command runs it, to take pictures by hand.
class Showcase : public SkinsTest {
protected:
    void SetUp() override {
        // A skip here also skips the test body, but TearDown still runs, so it has to cope with a
        // run and a capture that were never made.
        if (!OpenDrawing(true, window, renderer)) GTEST_SKIP() << "no GL context on this machine";
        GameRunConfig config;
        config.assets = SKINS_ASSETS_DIR;
        // The small square screen sets the picture size the tests expect: 64 at an upscale of 2
        // gives 128.
        config.screenWidth = config.screenHeight = 64;
        run = std::make_unique<GameRun>(config);
        ASSERT_TRUE(run->ok()) << run->error();
        capture = std::make_unique<SceneCapture>(renderer);
        // The world is handed a plain pointer while the fixture keeps ownership, so the capture
        // must outlive the run.
        run->world().AddSystem(capture.get());
        run->input().SetSource(&keys);
        run->ui().SetDrawing(false);
        ASSERT_TRUE(run->scenes().LoadScene("scenes/skin_showcase"));
        run->Frame(1.0f / 60);
        World::Scope scope(run->world());
        taker = run->world().FindFirst<SkinScreenshotTaker>();
        ASSERT_NE(taker, nullptr);
        showcase = taker->epiShowCase.get();
        ASSERT_NE(showcase, nullptr);
        taker->outputFolder = files.File("pictures");
    }
    // The run goes first because its world still refers to the capture. The taker and showcase
    // pointers belong to that world and must not be used afterwards.
    void TearDown() override {
        run.reset();
        capture.reset();
    }
    /// Which showcase objects are active, by name.
    std::vector<std::string> Active() {
        std::vector<std::string> out;
        for (const Ref<SceneObject>& o : showcase->showcaseObjects)
            if (o && o->activeSelf()) out.push_back(o->name());
        return out;
    }

    // Members are destroyed in reverse order, so the run goes before the key queue and capture it
    // uses, the capture before the renderer it was built on, and the window last of these.
    Window window;
    SceneRenderer renderer;
    std::unique_ptr<SceneCapture> capture;
    InputEventQueue keys;
    std::unique_ptr<GameRun> run;
    SkinScreenshotTaker* taker = nullptr;
    EpiShowcase* showcase = nullptr;
    TestDir files;
};

// Two pictures within one second have one name: the second replaces the first. The size is
// the camera's times the upscale, 4320 x 7680 for a portrait phone's 1080 x 1920 at 4.
TEST_F(Showcase, ASecondPictureInTheSameSecondReplacesTheFirst) {
    World::Scope scope(run->world());
    // A whole second, so the 900 milliseconds added for the second picture stay within it and the
    // name comes out the same.
    const auto second = std::chrono::system_clock::from_time_t(1777777777);
    taker->now = [second] { return second; };
    taker->UpScale = 2;
    // The streamed message is evaluated just when the assertion fails, so indexing the list is not
    // reached after a successful save, when it may be empty.
    ASSERT_TRUE(taker->SaveScreenshot("Cap")) << taker->failures[0];
    const fs::path file = taker->written[0];
    const std::string first = Bytes(file);
    // Without a change of hat the two pictures could be identical, and the byte comparison below
    // could not tell a replaced file from an untouched one.
    showcase->NextObject();  // another hat in view
    taker->now = [second] { return second + std::chrono::milliseconds(900); };
    ASSERT_TRUE(taker->SaveScreenshot("Cap"));
    EXPECT_EQ(taker->written[1], taker->written[0]);
    // The folder holds a single entry, so no temporary file is left beside the picture either,
    // although the written list has two.
    EXPECT_EQ(FilesUnder(taker->outputFolder).size(), 1u);
    EXPECT_NE(Bytes(file), first) << "the file now holds the second picture";
    std::string error;
    auto picture = Image::LoadPng(file.string(), error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width(), 128);
    EXPECT_EQ(picture->height(), 128);

    taker->GetComponent<Camera>()->SetTargetSize(1080, 1920);
    taker->UpScale = 4;
    ASSERT_TRUE(taker->SaveScreenshot("Phone")) << taker->failures[0];
    picture = Image::LoadPng(taker->written[2], error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width(), 4320);
    EXPECT_EQ(picture->height(), 7680);
    EXPECT_EQ(picture->GetPixel(0, 0).a, 0);
    // Half of 4320 x 7680, the centre of the picture, while the corner checked above must be fully
    // clear.
    EXPECT_GT(picture->GetPixel(2160, 3840).a, 0) << "the hat in the middle";
}

// Next and previous with the keys, wrapping both ways; both keys in one frame leave the same
// object shown.
TEST_F(Showcase, TheKeysStepThroughTheHats) {
    const size_t n = showcase->showcaseObjects.size();
    ASSERT_GE(n, 10u);
    // The press and the release each get a frame of their own, so the key is up again before the
    // next call and a repeated key counts as a new press.
    auto press = [&](std::initializer_list<KeyCode> pressed) {
        for (KeyCode k : pressed) keys.Push(InputEvent::KeyPress(k));
        run->Frame(1.0f / 60);
        for (KeyCode k : pressed) keys.Push(InputEvent::KeyRelease(k));
        run->Frame(1.0f / 60);
    };
    const std::string first = showcase->showcaseObjects[0]->name();
    EXPECT_EQ(Active(), std::vector<std::string>{first});
    press({KeyCode::A});
    EXPECT_EQ(showcase->index, static_cast<int>(n) - 1) << "back from the first to the last";
    EXPECT_EQ(Active(), std::vector<std::string>{showcase->showcaseObjects[n - 1]->name()});
    press({KeyCode::D});
    EXPECT_EQ(showcase->index, 0);
    // Forward goes from 0 to 1 and back returns to 0. In the other order it would pass through the
    // last object and still end at 0.
    press({KeyCode::D, KeyCode::A});
    EXPECT_EQ(showcase->index, 0) << "both keys: forward and back again";
    EXPECT_EQ(Active(), std::vector<std::string>{first});
    press({KeyCode::D});
    EXPECT_EQ(Active(), std::vector<std::string>{showcase->showcaseObjects[1]->name()});
}

// The command: one picture per hat, named after it, transparent around the hat.
TEST(SkinPicturesCommand, WritesOneTransparentPicturePerHat) {
    TestDir dir;
    const fs::path out = dir / "new" / "pictures";  // made when missing
    ProgramRun run = RunProgram("--skin-pictures " + out.string() + " --upscale 2");
    // Checked ahead of the exit status, so a machine that cannot draw skips the test instead of
    // failing it.
    if (run.output.find("cannot draw") != std::string::npos) GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("12 picture(s) of 12 object(s)"), std::string::npos) << run.output;
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(out)) {
        const std::string file = e.path().filename().string();
        SCOPED_TRACE(file);
        // The object's name is whatever stands before the marker: "TopHatSS-..." yields "TopHat".
        // The time stamp is dropped because it differs from run to run.
        const size_t ss = file.find("SS-");
        ASSERT_NE(ss, std::string::npos);
        names.insert(file.substr(0, ss));
        std::string error;
        auto picture = Image::LoadPng(e.path().string(), error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(picture->width(), 128);
        EXPECT_EQ(picture->height(), 128);
        // Counts exact alpha 0 and exact alpha 1. Partly transparent pixels, such as softened
        // edges, fall in neither count.
        int clear = 0, solid = 0;
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x) {
                const float a = picture->GetPixel(x, y).a;
                clear += a == 0;
                solid += a == 1;
            }
        // Of 16384 pixels, more than 4096 must be clear and more than 819 solid, so an empty
        // picture and a fully covered one both fail.
        EXPECT_GT(clear, 128 * 128 / 4) << "a transparent background";
        EXPECT_GT(solid, 128 * 128 / 20) << "and the hat";
    }
    EXPECT_EQ(names, (std::set<std::string>{"Cap", "PartyCone", "ChefHat", "TrafficCone", "Horns", "CowboyHat",
                                            "PropellerHat", "TopHat", "Helmet", "WizardHat", "Halo", "Crown"}));

    // Each of these command lines must end with status 2: an upscale too large, one of zero, an
    // upscale without the pictures option, and the option without its folder.
    for (const char* bad :
         {"--skin-pictures x --upscale 11", "--skin-pictures x --upscale 0", "--upscale 2", "--skin-pictures"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(RunProgram(bad).status, 2);
    }
}

}  // namespace
