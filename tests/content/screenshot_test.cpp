// The first level as a player sees it on a portrait phone: the program started from the
// loading scene, rendered off screen in the main menu state, and a few regions of the picture
// read back: the sky in the level's fog colour, walls in the level's wall colour, the floor,
// and the HUD's level numbers.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "anim/base/rgba.h"
#include "content_fixture.h"
#include "platform/core/image.h"
#include "platform/render/material_library.h"
#include "support/program.h"
#include "support/test_dir.h"

namespace {

namespace fs = std::filesystem;

// The colour the level manager gives build index `index` from list `list` of the main scene.
Rgba LevelColor(const char* list, int index) {
    nlohmann::json main = ReadAssetJson("scenes/main");
    for (const auto& o : main["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "LevelManager" && c[list].is_array() && !c[list].empty()) {
                Rgba out;
                MaterialLibrary::ParseColor(c[list][static_cast<size_t>(index) % c[list].size()], out);
                return out;
            }
    return Rgba::Clear();
}

// Chromaticity: the colour with its brightness taken out, so that a lit or shaded wall still
// matches its material colour.
Rgba Chroma(const Rgba& c) {
    float s = c.r + c.g + c.b;
    return s <= 0 ? Rgba{} : Rgba{c.r / s, c.g / s, c.b / s, 1};
}

bool Near(const Rgba& a, const Rgba& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Share of the pixels of the rectangle (fractions of the picture, from the top left) for
// which `match` holds.
template <class F>
float Share(const Image& img, float x0, float y0, float x1, float y1, F match) {
    int count = 0, total = 0;
    for (int y = static_cast<int>(y0 * img.height()); y < static_cast<int>(y1 * img.height()); ++y)
        for (int x = static_cast<int>(x0 * img.width()); x < static_cast<int>(x1 * img.width()); ++x) {
            ++total;
            if (match(img.GetPixel(x, y))) ++count;
        }
    return total ? static_cast<float>(count) / static_cast<float>(total) : 0;
}

class LevelOnePicture : public ::testing::Test {
protected:
    TestDir dir;
    std::shared_ptr<Image> picture;

    void SetUp() override {
        fs::path png = dir / "level1.png";
        // Scene 0 loads the main scene, then level 1 (build index 3); by frame 100 the level
        // has assembled its boards and tinted itself, and waits in the main menu. Ad-free, so
        // that no bonus offer covers the level.
        ProgramRun r = RunProgram("--headless --frames 120 --screenshot " + png.string() +
                                  " --at-frame 100 --seed 1 --ads none --data-dir " + (dir / "data").string());
        if (r.output.find("cannot draw") != std::string::npos) GTEST_SKIP() << "no GL context here: " << r.output;
        ASSERT_EQ(r.status, 0) << r.output;
        std::string error;
        picture = Image::LoadPng(png.string(), error);
        ASSERT_NE(picture, nullptr) << error;
    }
};

TEST_F(LevelOnePicture, ShowsTheSkyTheWallsAndTheFloorInTheLevelsColours) {
    const int index = 3;  // level 1
    Rgba fog = LevelColor("fogColors", index);
    Rgba walls = LevelColor("wallsColors", index);
    ASSERT_GT(fog.a, 0);
    // The top of a portrait screen looks far over the level, into the fog and the background.
    float sky = Share(*picture, 0.0f, 0.0f, 1.0f, 0.06f, [&](const Rgba& c) { return Near(c, fog, 0.08f); });
    EXPECT_GT(sky, 0.6f) << "the top of the picture is not in the level's fog colour";
    // Walls of the first board in the level's colour, lit or shaded, somewhere in the middle.
    Rgba wallChroma = Chroma(walls);
    float wall = Share(*picture, 0.0f, 0.15f, 1.0f, 0.85f, [&](const Rgba& c) {
        return c.r + c.g + c.b > 0.5f && Near(Chroma(c), wallChroma, 0.035f) && !Near(c, fog, 0.1f);
    });
    EXPECT_GT(wall, 0.01f) << "no walls in the level's colour";
    // The floor: bright, nearly white, around the middle of the screen where the player stands.
    float floor = Share(*picture, 0.2f, 0.4f, 0.8f, 0.8f,
                        [&](const Rgba& c) { return c.r > 0.6f && c.g > 0.6f && c.b > 0.55f && !Near(c, fog, 0.06f); });
    EXPECT_GT(floor, 0.2f) << "no floor under the camera's look";
}

TEST_F(LevelOnePicture, ShowsTheHudsLevelNumbersAtBothEndsOfTheTopBand) {
    // The current and next level numbers sit at the two ends of the progress band near the top:
    // each end holds solid HUD pixels that are neither sky nor scenery.
    Rgba fog = LevelColor("fogColors", 3);
    auto hud = [&](const Rgba& c) { return !Near(c, fog, 0.12f) && (c.r > 0.85f && c.g > 0.85f && c.b > 0.85f); };
    auto marker = [&](const Rgba& c) { return !Near(c, fog, 0.12f) && c.r + c.g + c.b > 1.2f; };
    EXPECT_GT(Share(*picture, 0.05f, 0.05f, 0.25f, 0.14f, marker), 0.25f) << "no current level marker top left";
    EXPECT_GT(Share(*picture, 0.75f, 0.05f, 0.95f, 0.14f, marker), 0.25f) << "no next level marker top right";
    EXPECT_GT(Share(*picture, 0.05f, 0.05f, 0.95f, 0.14f, hud), 0.03f) << "no light HUD text or box in the band";
}

// A recording of a run: a tap on the start control, then a finger held and dragged up and to
// the right, so the character walks into the board, away from the camera and to the right.
void WriteWalk(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "{\"recording\":\"boardbrawl-input\",\"version\":1,\"seed\":1,\"dt\":0.0166667}\n");
    for (int frame = 1; frame <= 160; ++frame) {
        bool down = frame == 20 || frame == 40, up = frame == 21;
        bool held = frame == 20 || frame >= 40;
        float x = 270, y = frame < 40 ? 480 : 330;
        if (frame > 40) {
            float t = static_cast<float>(std::min(frame - 40, 60));
            x += t * 1.5f;
            y += t * 2.0f;
        }
        std::fprintf(f,
                     "{\"frame\":%d,\"dt\":0.0166667,\"held\":%s,\"down\":%s,\"up\":%s,\"pos\":[%g,%g],"
                     "\"screen\":[540,960]}\n",
                     frame, held ? "true" : "false", down ? "true" : "false", up ? "true" : "false", x, y);
    }
    std::fclose(f);
}

TEST(LevelOneWalkPicture, TheCameraFollowsTheWalkingCharacterFromBehind) {
    TestDir dir;
    WriteWalk(dir / "walk.jsonl");
    Rgba player;
    ASSERT_TRUE(MaterialLibrary::ParseColor(ReadAssetJson("materials")["player_body"]["color"], player));
    auto isPlayer = [&](const Rgba& c) { return c.r + c.g + c.b > 0.1f && Near(Chroma(c), Chroma(player), 0.05f); };
    float shares[2] = {0, 0};
    const int atFrames[2] = {30, 150};  // standing at the start, then well into the walk
    for (int i = 0; i < 2; ++i) {
        fs::path png = dir / ("walk" + std::to_string(i) + ".png");
        ProgramRun r = RunProgram("--headless --replay " + (dir / "walk.jsonl").string() + " --screenshot " +
                                  png.string() + " --at-frame " + std::to_string(atFrames[i]) +
                                  " --ads none --data-dir " + (dir / ("data" + std::to_string(i))).string());
        if (r.output.find("cannot draw") != std::string::npos) GTEST_SKIP() << "no GL context here: " << r.output;
        ASSERT_EQ(r.status, 0) << r.output;
        std::string error;
        auto picture = Image::LoadPng(png.string(), error);
        ASSERT_NE(picture, nullptr) << error;
        // The camera frames the character a little left of and below the middle of the screen,
        // looking down from behind it: its body stays there however far it walks.
        shares[i] = Share(*picture, 0.25f, 0.4f, 0.6f, 0.75f, isPlayer);
        EXPECT_EQ(Share(*picture, 0.0f, 0.0f, 1.0f, 0.3f, isPlayer), 0) << "the character is nowhere near the top";
    }
    EXPECT_GT(shares[0], 0.002f) << "the standing character is not where the camera frames it";
    EXPECT_GT(shares[1], 0.002f) << "the walking character is not where the camera frames it";
}

}  // namespace
