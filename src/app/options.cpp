/*
 * Turns the argument list into an Options value or a single error message. ParseOptions reads the
 * arguments from left to right, checks values as it meets them and returns at the first mistake.
 * Rules that tie two options together wait until the loop is over, so they hold in whatever order
 * the options were typed. The help text is a literal kept apart from the parser, so a new option
 * has to be added to both.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Accepts the string only if the number uses all of it: "12" passes, while "12x" fails because p
// stops at the x. from_chars also refuses leading spaces and a plus sign, and reports a value too
// large for 64 bits through ec.
bool ToInt(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Here too the whole string must be used. strtof itself understands "inf" and "nan" and returns
// infinity on overflow, so the isfinite test is what keeps those out.
bool ToFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

// The defaults quoted here, such as 540x960 and 0.016667, are plain text repeating the initial
// values in Options; change both together.
std::string Usage() {
    return "usage: boardbrawl [options]\n"
           "  --headless            run without a window (the default where there is no display)\n"
           "  --frames N            stop after N frames\n"
           "  --dt SECONDS          fixed frame step of headless runs (default 0.016667)\n"
           "  --screen WxH          screen size of headless runs in pixels (default 540x960)\n"
           "  --seed N              seed of the shared random generator (default 1)\n"
           "  --data-dir DIR        folder of the settings store and analytics\n"
           "                        (default $XDG_DATA_HOME/boardbrawl or ~/.local/share/boardbrawl)\n"
           "  --scene INDEX         start on this level (build index 3 and up) instead of the\n"
           "                        stored one; 0 and 1 start on the loading or main scene\n"
           "  --ads KIND            advert service: instant, simulated or none\n"
           "                        (default: simulated with a window, instant headless)\n"
           "  --trace FILE          write the run's events as JSON lines\n"
           "  --assets DIR          load assets from DIR instead of the game's own\n"
           "  --screenshot FILE     write what the window shows as a PNG ...\n"
           "  --at-frame N          ... at frame N (default 1); the run then ends, unless\n"
           "                        --frames says how long it goes on\n"
           "  --size WxH            screen size in pixels (headless, and the window's size)\n"
           "  --fps                 show the frame-rate counter (F3 shows and hides it)\n"
           "  --bonus NAME          grant a bonus at the start of every level (repeatable): CoinMultiplier,\n"
           "                        Giant, Invincibility, Explosions or Psychic\n"
           "  --record FILE         record the pointer of every frame\n"
           "  --replay FILE         play a recorded pointer back instead of live input\n"
           "  --autoplay            the bot plays, through the pointer as a finger would; with a\n"
           "                        window a real touch or click takes over until it rests\n"
           "  --levels N            with --autoplay, stop once N levels have been completed, and\n"
           "                        print a summary line for every level played\n"
           "  --check-assets        check every file under the asset folder and exit\n"
           "  --skin-pictures DIR   write a transparent PNG picture of every skin into DIR and exit\n"
           "  --upscale K           ... K times the showcase camera's size (1 to 10, default 4)\n"
           "  --list-types          print every component and record type with its fields and exit\n"
           "  --help                print this and exit\n"
           "  --version             print the version and exit\n";
}

// When an option is repeated the last value wins, except for --bonus, which adds to a list. After
// a failure the result still holds whatever was parsed up to that point, so check ok before using
// the options.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](std::string e) {
        r.ok = false;
        r.error = std::move(e);
        return r;
    };
    bool atFrameGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on as it takes the value, so the loop does not read that argument again as an
        // option. The value may begin with dashes; it is taken as it stands.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--fps") {
            o.fps = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--size") {
            std::string size;
            // npos stands for both a missing value and a value without an x, so one test covers
            // the two. For "1080x1920" x is 4, which gives "1080" and "1920"; in "10x20x30" the
            // second part is "20x30", which ToInt refuses.
            const size_t x = value(size) ? size.find('x') : std::string::npos;
            int64_t w = 0, h = 0;
            if (x == std::string::npos || !ToInt(size.substr(0, x), w) || !ToInt(size.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192)
                return fail("--size needs WIDTHxHEIGHT in pixels, each 16..8192 (for example 1080x1920)");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--headless") {
            o.headless = true;
            // Kept apart from headless, which can also be forced where there is no display, so
            // that an explicit request can be told from a forced one.
            o.headlessGiven = true;
        } else if (a == "--check-assets") {
            o.checkAssets = true;
        } else if (a == "--list-types") {
            o.listTypes = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--levels") {
            int64_t n = 0;
            // The upper bound also keeps the narrowing to int below from losing anything.
            if (!value(v) || !ToInt(v, n) || n < 1 || n > 1000000)
                return fail("--levels needs a number of levels, 1 or more");
            o.levels = static_cast<int>(n);
        } else if (a == "--frames" || a == "--seed" || a == "--scene" || a == "--at-frame") {
            int64_t n = 0;
            // Shared check for the four options; --scene and --at-frame narrow the range further
            // below. Zero is a valid --frames value, and the optional tells it from an option not
            // given. Since n is signed, seeds stop at the largest int64_t.
            if (!value(v) || !ToInt(v, n) || n < 0) return fail(a + " needs a whole number of 0 or more");
            if (a == "--frames") o.frames = n;
            else if (a == "--seed") {
                o.seed = static_cast<uint64_t>(n);
                o.seedGiven = true;
            } else if (a == "--scene") {
                if (n > 100000) return fail("--scene needs a build index");
                o.scene = static_cast<int>(n);
            } else {
                if (n < 1) return fail("--at-frame needs a frame number of 1 or more (frame 1 is the first)");
                o.atFrame = n;
                // atFrame is 1 by default, so its value cannot show whether the option was typed;
                // the check after the loop needs this flag.
                atFrameGiven = true;
            }
        } else if (a == "--upscale") {
            int64_t n = 0;
            if (!value(v) || !ToInt(v, n) || n < 1 || n > 10)
                return fail("--upscale needs a whole number from 1 to 10");
            o.upscale = static_cast<int>(n);
        } else if (a == "--dt") {
            float f = 0;
            if (!value(v) || !ToFloat(v, f) || f <= 0 || f > 1) return fail("--dt needs seconds between 0 and 1");
            o.dt = f;
        } else if (a == "--bonus") {
            // Stays false for a missing value as well as for an unknown name, so both end in the
            // same message. Names must match exactly, including case.
            bool known = false;
            if (value(v))
                for (auto& [bonus, name] : EnumNames<LevelBonus>::kValues)
                    if (v == name) {
                        o.bonuses.push_back(bonus);
                        known = true;
                    }
            if (!known) return fail("--bonus needs CoinMultiplier, Giant, Invincibility, Explosions or Psychic");
        } else if (a == "--screen") {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // The last %c is there to catch trailing text: "1080x1920" fills three fields,
            // "1080x1920p" fills four and "1080" only one, so exactly three means a well-formed
            // size.
            if (!value(v) || std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 1 || h < 1 ||
                w > 8192 || h > 8192)
                return fail("--screen needs a size in pixels such as 1080x1920");
            o.screenWidth = w;
            o.screenHeight = h;
        } else if (a == "--ads") {
            if (!value(v) || (v != "instant" && v != "simulated" && v != "none"))
                return fail("--ads needs instant, simulated or none");
            o.ads = v;
        } else if (a == "--data-dir" || a == "--trace" || a == "--assets" || a == "--screenshot" || a == "--record" ||
                   a == "--replay" || a == "--skin-pictures") {
            // An empty path is refused because an empty string in Options means that the option
            // was not given.
            if (!value(v) || v.empty()) return fail(a + " needs a path");
            if (a == "--data-dir") o.dataDir = v;
            else if (a == "--trace") o.trace = v;
            else if (a == "--assets") o.assets = v;
            else if (a == "--screenshot") o.screenshot = v;
            else if (a == "--record") o.record = v;
            else if (a == "--skin-pictures") o.skinPictures = v;
            else o.replay = v;
        } else {
            return fail("unknown option " + a);
        }
    }
    if (!o.record.empty() && !o.replay.empty()) return fail("--record and --replay cannot be used together");
    if (o.autoplay && !o.replay.empty())
        return fail("--autoplay and --replay cannot be used together: both drive the pointer");
    // Tests whether the optional holds a value, not the number in it.
    if (o.levels && !o.autoplay) return fail("--levels needs --autoplay");
    if (atFrameGiven && o.screenshot.empty()) return fail("--at-frame needs --screenshot FILE");
    if (o.upscale && o.skinPictures.empty()) return fail("--upscale needs --skin-pictures DIR");
    // Frames count from 1, so the last frame is allowed: --at-frame 5 passes with --frames 5 and
    // fails with --frames 4. The default of 1 is checked too, so a screenshot with --frames 0 is
    // refused.
    if (!o.screenshot.empty() && o.frames && o.atFrame > *o.frames)
        return fail("--at-frame " + std::to_string(o.atFrame) + " comes after the last frame (--frames " +
                    std::to_string(*o.frames) + "): the screenshot would never be taken");
    return r;
}
