/*
 * Stores input as text with one JSON object per line, a header first and then frames numbered from
 * 1, and plays it back. The recorder snapshots the InputSystem's state in its own BeginFrame, so
 * the InputSystem has to go first for a line to hold the current frame. The replayer parses the
 * whole recording up front, then hands its frames to an InputReplay while next_ moves along the
 * frame times in step.
 */
#include "platform/input/pointer_recording.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/input/input_system.h"

namespace {
constexpr const char* kKind = "boardbrawl-input";
// Read accepts only this exact number, so raising it shuts out recordings written before.
constexpr int kVersion = 1;
// Flushing every second of frames keeps a crash from losing more than that.
constexpr size_t kFlushEvery = 60;
}  // namespace

PointerRecorder::PointerRecorder(const std::string& path, uint64_t seed, float dt) : path_(path) {
    // Cleared so that a value left by an earlier call is not reported as the reason if opening
    // fails without setting errno.
    errno = 0;
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        Fail(errno ? fmt::format("cannot create the file ({})", std::strerror(errno)) : "cannot create the file");
        return;
    }
    ok_ = true;
    nlohmann::json header = {{"recording", kKind}, {"version", kVersion}, {"seed", seed}, {"dt", dt}};
    out_ << header.dump() << '\n';
    if (!out_) Fail("cannot write the header");
}

PointerRecorder::~PointerRecorder() { Close(); }

// Clearing ok_ turns later Record calls into no-ops, so writing ends at the first failure.
void PointerRecorder::Fail(const std::string& what) {
    ok_ = false;
    error_ = fmt::format("input recording {}: {}", path_, what);
}

void PointerRecorder::Record(const InputState& state, float dt) {
    if (!ok_) return;
    nlohmann::json line = {{"frame", frames_ + 1}, {"dt", dt}};
    // Merges the input fields into the same object; a field named "frame" or "dt" in ToJson would
    // overwrite the ones set above.
    line.update(state.Snapshot().ToJson());
    out_ << line.dump() << '\n';
    if (!out_) {
        Fail(fmt::format("cannot write frame {}", frames_ + 1));
        return;
    }
    // frames_ counts only lines written without an error, and the flush falls on frames 60, 120
    // and so on.
    if (++frames_ % kFlushEvery == 0) out_.flush();
}

void PointerRecorder::BeginFrame() {
    World* w = world();
    InputSystem* input = w ? w->Get<InputSystem>() : nullptr;
    if (input) Record(input->state(), w->time().unscaledDeltaTime);
}

// Can be called twice: the destructor finds the file closed after an explicit Close and returns.
void PointerRecorder::Close() {
    if (!out_.is_open()) return;
    out_.flush();
    // Flushing can bring out a write error that buffering had hidden. Testing ok_ keeps an earlier
    // message from being replaced.
    if (!out_ && ok_) Fail("cannot flush the file");
    out_.close();
    ok_ = false;
}

bool PointerReplayer::Open(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = fmt::format("input recording {}: cannot open the file", path);
        return false;
    }
    return Read(in, path, error);
}

// Everything is parsed into locals and the members change only at the end, so a failed Read leaves
// a previously loaded recording in place. A header without frames is accepted.
bool PointerReplayer::Read(std::istream& in, const std::string& name, std::string& error) {
    auto fail = [&](size_t line, const std::string& what) {
        error = fmt::format("input recording {}:{}: {}", name, line, what);
        return false;
    };
    PointerRecordingHeader header;
    std::vector<float> dts;
    std::vector<InputFrame> frames;
    std::string text;
    size_t lineNo = 0;
    bool haveHeader = false;
    while (std::getline(in, text)) {
        ++lineNo;
        // Blank lines are skipped but still counted, so line numbers in errors match the text.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The last argument turns exceptions off; bad JSON comes back as a discarded value
        // instead.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail(lineNo, "not a JSON object");
        if (!haveHeader) {
            if (!j.contains("recording") || j["recording"] != kKind)
                return fail(lineNo, fmt::format("expected the header {{\"recording\":\"{}\",...}}", kKind));
            if (!j.contains("version") || j["version"] != kVersion)
                return fail(lineNo, fmt::format("unsupported version (this build reads version {})", kVersion));
            if (j.contains("seed")) {
                if (!j["seed"].is_number_unsigned()) return fail(lineNo, "\"seed\" must be a whole number >= 0");
                header.seed = j["seed"].get<uint64_t>();
            }
            if (j.contains("dt")) {
                if (!j["dt"].is_number() || j["dt"].get<float>() <= 0)
                    return fail(lineNo, "\"dt\" must be a positive number");
                header.dt = j["dt"].get<float>();
            }
            haveHeader = true;
            continue;
        }
        // After two frames the next must be numbered 3, so a missing, repeated or reordered line
        // is rejected.
        size_t expected = frames.size() + 1;
        if (!j.contains("frame") || !j["frame"].is_number_unsigned() || j["frame"].get<size_t>() != expected)
            return fail(lineNo, fmt::format("expected \"frame\": {} (frames are numbered in order from 1)", expected));
        // A frame without its own "dt" takes the header's. Zero is allowed for a frame but not in
        // the header.
        float dt = header.dt;
        if (j.contains("dt")) {
            if (!j["dt"].is_number() || j["dt"].get<float>() < 0) return fail(lineNo, "\"dt\" must be a number >= 0");
            dt = j["dt"].get<float>();
        }
        InputFrame f;
        if (!InputFrame::FromJson(j, f))
            return fail(lineNo, "malformed frame (held/down/up, pos [x, y], screen [w, h], keys)");
        dts.push_back(dt);
        frames.push_back(std::move(f));
    }
    if (!haveHeader) return fail(lineNo, "empty recording (no header)");
    header_ = header;
    dts_ = std::move(dts);
    replay_.emplace(std::move(frames));
    next_ = 0;
    return true;
}

void PointerReplayer::Poll(InputState& state) {
    if (!replay_) return;
    replay_->Poll(state);
    // Stops at the end while replay_ goes on supplying an idle pointer: with two frames next_ goes
    // 1, 2 and stays at 2.
    if (next_ < dts_.size()) ++next_;
}
