/*
 * Renders the view of the camera on this object into PNG files, one on request or one for each
 * object of the showcase. SaveScreenshot settles the file name and the folder first, then has
 * CreateScreenshot render, then writes the file and records it in `written`; each way it can fail
 * goes through Fail into `failures`. TakeAllScreenshots starts a routine that alternates between
 * saving a picture and moving the showcase on, with a frame's wait after each.
 */
#include "skins/skin_screenshot_taker.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/scene_capture.h"
#include "skins/epi_showcase.h"

namespace fs = std::filesystem;

std::string SkinScreenshotTaker::FileName(const std::string& name, const std::tm& when, std::string& error) {
    // The name is one file name in the folder: nothing that could lead out of it.
    if (name.empty()) {
        error = "an object without a name gives no picture file name";
        return {};
    }
    // The length 4 is needed to include the NUL: without it the string would end there and only
    // the slash, the backslash and the colon would be looked for.
    if (name.find_first_of(std::string("/\\:\0", 4)) != std::string::npos) {
        error = "the object name \"" + name +
                "\" holds a path separator (or a drive or NUL): a picture is named after its object, in its folder";
        return {};
    }
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
    if (name.find("..") != std::string::npos) {
        error = "the object name \"" + name + "\" holds \"..\": a picture is named after its object, in its folder";
        return {};
    }
    // The year field counts from 1900 and the month field from 0, hence the additions: a month
    // field of 4 is May and prints as 05.
    return fmt::format("{}SS-{:04}.{:02}.{:02}.{:02}.{:02}.{:02}.png", name, when.tm_year + 1900, when.tm_mon + 1,
                       when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
}

// The factor applies to each side, so the pixel count grows with its square: 480 x 270 at 4
// becomes 1920 x 1080, 16 times the pixels.
void SkinScreenshotTaker::PictureSize(int width, int height, int upScale, int& outWidth, int& outHeight) {
    outWidth = width * upScale;
    outHeight = height * upScale;
}

// The result is false in every case, so a caller can log, record and leave with one return
// statement. The text is logged before it is moved into the list.
bool SkinScreenshotTaker::Fail(std::string why) {
    Log::Warningf("SkinScreenshotTaker: {}", why);
    failures.push_back(std::move(why));
    return false;
}

std::shared_ptr<Image> SkinScreenshotTaker::CreateScreenshot(std::string& error) {
    Camera* camera = GetComponent<Camera>();
    if (!camera) {
        error = "no camera on " + object().name();
        return nullptr;
    }
    SceneCapture* capture = SceneCapture::Of(world());
    if (!capture) {
        error = "this run draws nothing, so it takes no pictures (boardbrawl --skin-pictures DIR takes them)";
        return nullptr;
    }
    int w = 0, h = 0;
    PictureSize(camera->pixelWidth(), camera->pixelHeight(), UpScale, w, h);
    // The flags belong to the live camera and are changed for this one render only. They are put
    // back whether or not the render gave an image.
    const Camera::ClearFlags clear = camera->clearFlags;
    if (AlphaBackground) {
        camera->clearFlags = Camera::ClearFlags::SolidColor;
        camera->backgroundColor = Rgba::Clear();
    }
    std::shared_ptr<Image> image = capture->Render(*camera, w, h, error);
    // The background colour stays transparent black.
    camera->clearFlags = clear;
    return image;
}

// The checks on name, folder and path come before the render, so a refused picture costs no
// drawing and leaves the camera alone.
bool SkinScreenshotTaker::SaveScreenshot(std::string name) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now());
    std::tm local{};
    localtime_r(&t, &local);
    std::string error;
    const std::string file = FileName(name, local, error);
    if (file.empty()) return Fail(error);
    const fs::path folder = outputFolder.empty() ? fs::path(".") : fs::path(outputFolder);
    std::error_code ec;
    // The error code is not looked at here, because the directory test that follows decides: it
    // accepts a folder that existed before and refuses a plain file of that name.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return Fail(folder.string() + ": the picture folder cannot be made");
    const fs::path path = folder / file;
    // The file goes into the folder itself (its name holds no separator); a link already there
    // under that name could lead elsewhere.
    if (path.parent_path() != folder || path.filename() != file)
        return Fail(path.string() + ": not a file of " + folder.string());
    // The status is that of the link itself, not of its target, so a link that points nowhere is
    // found too. A path that does not exist yet is no link and passes.
    if (fs::is_symlink(fs::symlink_status(path, ec)))
        return Fail(path.string() + ": a link is in the way; pictures are written into the folder only");
    std::shared_ptr<Image> image = CreateScreenshot(error);
    if (!image) return Fail(name + ": " + error);
    if (!image->SavePng(path.string())) return Fail(path.string() + ": the picture cannot be written");
    written.push_back(path.string());
    world().TraceEvent(
        "skin_picture",
        {{"object", name}, {"file", path.string()}, {"width", image->width()}, {"height", image->height()}});
    return true;
}

void SkinScreenshotTaker::TakeAllScreenshots() {
    // A second routine would advance the same showcase as the first, and names and shown objects
    // would no longer match.
    if (takingScreenshots()) return;
    takeAllRoutine = StartRoutine(TakeAllScreenshotsRoutine());
}

Routine SkinScreenshotTaker::TakeAllScreenshotsRoutine() {
    // Named after the list's entries, they show whatever the showcase displays: the two match
    // when it starts at its first object, and it wraps back there after the last.
    const size_t n = epiShowCase ? epiShowCase->showcaseObjects.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        // The showcase is looked up again on each round, since it may have gone during the waits.
        // An empty entry gives an empty name, which SaveScreenshot records as a failure; the walk
        // goes on and stays in step with the list.
        SceneObject* o = epiShowCase ? epiShowCase->showcaseObjects[i].get() : nullptr;
        SaveScreenshot(o ? o->name() : std::string());
        // One wait follows the picture and one the switch, so the next object has a frame to
        // appear before it is taken. Five objects take ten waits.
        co_await WaitForNextFrame();
        if (EpiShowcase* showcase = epiShowCase.get()) showcase->NextObject();
        co_await WaitForNextFrame();
    }
}

void SkinScreenshotTaker::Describe(TypeBuilder<SkinScreenshotTaker>& type) {
    type.Doc(
            "The skin picture tool on the showcase camera: transparent, upscaled PNG pictures named after the "
            "shown objects")
        .Field("epiShowCase", &SkinScreenshotTaker::epiShowCase, "The showcase to walk through", kRequired)
        .Field("UpScale", &SkinScreenshotTaker::UpScale, "Times the camera's pixel size, each way", Range{1, 10})
        .Field("AlphaBackground", &SkinScreenshotTaker::AlphaBackground, "Renders on a transparent background")
        .Field("outputFolder", &SkinScreenshotTaker::outputFolder, "Folder the pictures go to (made when missing)")
        .Method("SaveScreenshot", &SkinScreenshotTaker::SaveScreenshot, "Takes one picture, named after the argument")
        .Method("TakeAllScreenshots", &SkinScreenshotTaker::TakeAllScreenshots,
                "Takes a picture of every showcase object in turn");
}
