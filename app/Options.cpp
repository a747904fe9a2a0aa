/*
 * Turns the command line into an Options value and holds the usage text. The loop reads the
 * arguments from left to right, fetches the word after an option through a small lambda, and hands
 * numbers to strict helpers that refuse trailing characters and values out of range. Rules that
 * involve two options are checked after the loop, so they hold whatever order the arguments come
 * in. The first problem ends the parse with a message in the caller's error string.
 */
#include "Options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {

// Longest --seconds the window accepts: a day.
constexpr double kMaxSeconds = 86400;
// The error text for --size repeats this limit as a literal, so the two must change together.
constexpr int kMaxWindowSide = 16384;

// Base 0 lets strtoull choose the base from the prefix: "0x10" gives 16, "010" gives 8 and "10"
// gives 10. A leading '-' is refused first because strtoull would negate the number instead of
// failing. The range is tested before the cast, so 4294967296 is an error and does not wrap to 0.
bool parseSeed(const std::string& s, uint32_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+' || s[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long n = std::strtoull(s.c_str(), &end, 0);
    if (errno != 0 || !end || *end != '\0' || n > 0xffffffffULL) return false;
    out = static_cast<uint32_t>(n);
    return true;
}

// The `tail` field detects leftovers: "800x600" fills three fields and passes, while "800x600px"
// fills four and "800" just one, so both are refused.
bool parseSize(const std::string& s, int& w, int& h) {
    char x = 0;
    char tail = 0;
    if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &tail) != 3 || x != 'x') return false;
    return w > 0 && h > 0 && w <= kMaxWindowSide && h <= kMaxWindowSide;
}

// strtod also accepts "inf" and "nan", hence the isfinite test; errno catches numbers a double
// cannot hold.
bool parseSeconds(const std::string& s, double& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && end != s.c_str() && *end == '\0' && std::isfinite(out) && out >= 0 &&
           out <= kMaxSeconds;
}

}  // namespace

const char* usageText() {
    return "usage: maplewhisk --headless --script FILE [--trace FILE] [--assets DIR] [--data DIR]\n"
           "                  [--seed N] [--no-mount]\n"
           "       maplewhisk [--assets DIR] [--data DIR] [--trace FILE] [--seed N] [--no-mount]\n"
           "                  [--script FILE] [--screenshot FILE] [--size WxH] [--seconds S] [--multitouch]\n"
           "  --headless        run without a window on the virtual clock, driven by the script\n"
           "                    (without it: the game in a window at 60 frames per second)\n"
           "  --script FILE     the script to play (see README.md for its commands); the window\n"
           "                    plays it in real time, then quits\n"
           "  --trace FILE      where the JSON-lines trace goes (headless default: <data>/trace.jsonl)\n"
           "  --assets DIR      the folder the host mounts; DIR/ZUV becomes the first search path\n"
           "                    (default: $MW_ASSETS, else the assets folder beside the program)\n"
           "  --data DIR        the writable folder and settings store (default: a fresh temporary\n"
           "                    folder headless, ~/.local/share/maplewhisk in the window)\n"
           "  --seed N          seed of the random source, 0 to 4294967295 (default: fixed)\n"
           "  --no-mount        do not mount the assets folder at time 0\n"
           "  window only:\n"
           "  --screenshot FILE save the window as PNG when the script ends or on quit\n"
           "  --size WxH        window size (default 1024x768)\n"
           "  --seconds S       quit after S seconds\n"
           "  --multitouch      deliver several fingers from the start\n";
}

bool parseOptions(int argc, char** argv, Options& out, std::string& error) {
    out = Options();
    // Holds the latest window option seen, so the check after the loop can name it in its message.
    const char* windowOption = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& dst) {
            // An empty word counts as a missing value, so for the string options "" in the result
            // still means "not given".
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = a + " needs a value";
                return false;
            }
            dst = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--no-mount") {
            out.mount = false;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--trace") {
            if (!value(out.trace)) return false;
        } else if (a == "--assets") {
            if (!value(out.assets)) return false;
        } else if (a == "--data") {
            if (!value(out.data)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!parseSeed(v, out.seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
                return false;
            }
            // Tells "--seed 0" from no seed at all, since 0 is also the default value.
            out.seedGiven = true;
        } else if (a == "--screenshot") {
            // Must come before value(), which moves `i` on to the option's value.
            windowOption = argv[i];
            if (!value(out.screenshot)) return false;
        } else if (a == "--size") {
            windowOption = argv[i];
            if (!value(v)) return false;
            if (!parseSize(v, out.width, out.height)) {
                error = "--size needs WxH, each from 1 to 16384, not '" + v + "'";
                return false;
            }
        } else if (a == "--seconds") {
            windowOption = argv[i];
            if (!value(v)) return false;
            if (!parseSeconds(v, out.seconds)) {
                error = "--seconds needs a time from 0 to 86400, not '" + v + "'";
                return false;
            }
        } else if (a == "--multitouch") {
            windowOption = argv[i];
            out.multitouch = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Help skips the combination checks below, so "--headless --help" succeeds without a script. A
    // bad option anywhere on the line has already failed in the loop.
    if (out.help) return true;
    if (out.headless && windowOption) {
        error = std::string(windowOption) + " is for the window, not --headless";
        return false;
    }
    if (out.headless && out.script.empty()) {
        error = "--headless needs --script FILE";
        return false;
    }
    return true;
}

}  // namespace sim
