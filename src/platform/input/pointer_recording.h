#pragma once
// Recording and replaying a run's input, so that a run can be repeated exactly: with the same
// seed, the same frame steps and the same input, the world does the same thing.
//
// The file is JSON lines. The first line is a header, every further line one frame, in order:
//   {"recording":"boardbrawl-input","version":1,"seed":7,"dt":0.0166667}
//   {"frame":1,"dt":0.0166667,"held":true,"down":true,"up":false,"pos":[540,700],"screen":[1080,1920]}
// "dt" on a frame is its real frame step in seconds (clamped as the world clamps it), so a run
// recorded in a window with uneven frames replays with the same steps headless. Keys appear
// on a frame ("keys", "keysDown", "keysUp") only when one is involved.
//
// Wiring in the program (the recorder after the input system, so it sees the frame's input):
//   InputSystem input;              world.AddSystem(&input);
//   PointerReplayer replay;         if (replay.Open(path, error)) input.SetSource(&replay);
//   PointerRecorder rec(path, seed, dt); world.AddSystem(&rec);
//   world.Frame(replay.NextFrameDt(dt));

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input_state.h"
#include "platform/input/input_system.h"

/// What a recording says about the run it came from.
struct PointerRecordingHeader {
    uint64_t seed = 1;        ///< the run's random seed
    float dt = 1.0f / 60.0f;  ///< the run's nominal frame step in seconds
};

/// Writes the input of every frame to a file. Add it to the world after the InputSystem.
class PointerRecorder final : public WorldSystem {
public:
    /// Creates (or truncates) `path` and writes the header; see ok() and error().
    PointerRecorder(const std::string& path, uint64_t seed, float dt);
    /// Flushes and closes the file.
    ~PointerRecorder() override;
    PointerRecorder(const PointerRecorder&) = delete;
    PointerRecorder& operator=(const PointerRecorder&) = delete;

    /// True while the file is open and every write so far succeeded.
    bool ok() const { return ok_; }
    /// What went wrong, naming the file ("" when ok).
    const std::string& error() const { return error_; }
    /// Frames written so far.
    size_t framesWritten() const { return frames_; }

    /// Writes one frame: `state` as it stands, with its real frame step `dt` in seconds.
    void Record(const InputState& state, float dt);
    /// Records the input facade's state with the current world's real frame step.
    void BeginFrame() override;
    /// Flushes and closes early (later frames are not written).
    void Close();

private:
    void Fail(const std::string& what);

    std::ofstream out_;
    std::string path_;
    std::string error_;
    size_t frames_ = 0;
    bool ok_ = false;
};

/// Feeds recorded frames into the input state, one per frame; after the last one the finger
/// lifts (once) and stays up.
class PointerReplayer final : public InputSource {
public:
    /// Reads a whole recording. On bad data nothing is loaded and `error` names the file and
    /// line and says what was wrong.
    bool Open(const std::string& path, std::string& error);
    /// The same, from a stream; `name` is used in messages.
    bool Read(std::istream& in, const std::string& name, std::string& error);

    /// True once a recording has been read.
    bool loaded() const { return replay_.has_value(); }
    const PointerRecordingHeader& header() const { return header_; }
    /// Recorded frames.
    size_t frameCount() const { return dts_.size(); }
    /// Frames played so far.
    size_t framesPlayed() const { return next_; }
    /// True when every recorded frame has been played.
    bool finished() const { return next_ >= dts_.size(); }
    /// Real frame step in seconds of the frame the next Poll plays, or `fallback` past the end
    /// (or before a recording is read).
    float NextFrameDt(float fallback) const { return next_ < dts_.size() ? dts_[next_] : fallback; }

    void Poll(InputState& state) override;

private:
    PointerRecordingHeader header_;
    std::vector<float> dts_;
    std::optional<InputReplay> replay_;
    size_t next_ = 0;
};
