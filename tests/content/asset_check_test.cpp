// The game's asset folder as the program checks it, and the level tints of the main scene.

#include <cmath>
#include <string>
#include <vector>

#include "anim/base/rgba.h"
#include "content_fixture.h"
#include "platform/render/material_library.h"
#include "support/program.h"

namespace {

TEST(ContentAssets, TheProgramsAssetCheckPasses) {
    ProgramRun r = RunProgram(std::string("--check-assets --assets ") + CONTENT_ASSETS_DIR);
    EXPECT_EQ(r.status, 0) << r.output;
}

float Luma(const Rgba& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

TEST(ContentAssets, EachLevelTintKeepsTheWallsReadableAgainstItsFog) {
    // SetRandomColors picks both lists by the same level index: with lists of equal length
    // every level pairs walls[i] with fog[i]; walls must stand out from the background.
    nlohmann::json main = ReadAssetJson("scenes/main");
    std::vector<Rgba> walls, fog;
    for (const auto& o : main["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "LevelManager") {
                for (const auto& j : c["wallsColors"])
                    walls.push_back({}), MaterialLibrary::ParseColor(j, walls.back());
                for (const auto& j : c["fogColors"]) fog.push_back({}), MaterialLibrary::ParseColor(j, fog.back());
            }
    ASSERT_GE(walls.size(), 4u);
    ASSERT_GE(fog.size(), 4u);
    for (int index = 3; index < 3 + static_cast<int>(walls.size() * fog.size()); ++index) {
        const Rgba& w = walls[static_cast<size_t>(index) % walls.size()];
        const Rgba& f = fog[static_cast<size_t>(index) % fog.size()];
        float distance = std::abs(w.r - f.r) + std::abs(w.g - f.g) + std::abs(w.b - f.b);
        EXPECT_GT(distance, 0.45f) << "level index " << index << ": walls blend into the fog";
        EXPECT_GT(Luma(f), 0.55f) << "level index " << index << ": a dark sky";
    }
}

}  // namespace
