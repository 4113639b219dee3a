#pragma once
// The skin picture tool, on the showcase camera's object: renders what the camera sees at a
// multiple of its pixel size, on a transparent background, into a PNG named after the shown
// object, and walks the whole showcase writing one picture per object. Only a run that draws
// (`boardbrawl --skin-pictures DIR`) can take pictures.
//
// A picture of the object Crown taken on the 3rd of May of year Y at 14:07:09 (local time) is
// "CrownSS-Y.05.03.14.07.09.png" in `outputFolder`; a second picture of it within that second
// replaces the first. Names that would leave the folder (with a separator or "..", an absolute
// path) or are empty are refused, and nothing is ever written outside the folder.

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anim/base/routine.h"
#include "platform/core/component.h"
#include "platform/core/image.h"
#include "platform/core/object.h"

class EpiShowcase;

class SkinScreenshotTaker final : public Component {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // ---- designer data ---------------------------------------------------------------------
    /// The showcase to walk through.
    Ref<EpiShowcase> epiShowCase;
    /// How many times the picture is larger than the camera's pixel size, each way (1..10).
    int UpScale = 4;
    /// Renders on a transparent background: only pixels where nothing is drawn are transparent.
    bool AlphaBackground = true;
    /// The folder the pictures go to; made when missing. Empty: the working folder.
    std::string outputFolder;

    // ---- state -------------------------------------------------------------------------------
    /// The time stamped into file names (the system clock; tests set their own).
    Clock now = [] { return std::chrono::system_clock::now(); };
    /// Every picture written so far, full paths in order.
    std::vector<std::string> written;
    /// Every picture refused or not written, with the reason.
    std::vector<std::string> failures;

    /// Takes one picture and writes it under `name`; false (the reason in `failures` and the
    /// log) when the name is refused or the picture cannot be made or written.
    bool SaveScreenshot(std::string name);
    /// Starts the routine that takes a picture of every showcase object in turn.
    void TakeAllScreenshots();
    /// Whether that routine is still running.
    bool takingScreenshots() const { return IsRoutineRunning(takeAllRoutine); }

    /// The picture's file name for an object `name` at local time `when`, or "" with `error`
    /// when the name is refused.
    static std::string FileName(const std::string& name, const std::tm& when, std::string& error);
    /// The picture's size for a camera of `width` x `height` pixels and an `upScale`.
    static void PictureSize(int width, int height, int upScale, int& outWidth, int& outHeight);

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<SkinScreenshotTaker>& type);

private:
    /// What the camera on this object sees, `UpScale` times its size; null with `error`.
    std::shared_ptr<Image> CreateScreenshot(std::string& error);
    Routine TakeAllScreenshotsRoutine();
    bool Fail(std::string why);

    RoutineHandle takeAllRoutine;
};
