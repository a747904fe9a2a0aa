#include "Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sim {

const char* usageText() {
    return "usage: maplewhisk --headless --script FILE [--trace FILE] [--assets DIR] [--data DIR]\n"
           "                  [--seed N] [--no-mount]\n"
           "  --headless      run without a window on the virtual clock, driven by the script\n"
           "  --script FILE   the script to play (see README.md for its commands)\n"
           "  --trace FILE    where the JSON-lines trace goes (default: <data>/trace.jsonl)\n"
           "  --assets DIR    the folder the host mounts; DIR/ZUV becomes the first search path\n"
           "                  (default: $MW_ASSETS, else the assets folder beside the program)\n"
           "  --data DIR      the writable folder and settings store (default: a fresh temporary folder)\n"
           "  --seed N        seed of the random source (default: fixed)\n"
           "  --no-mount      do not mount the assets folder at time 0\n";
}

bool parseOptions(int argc, char** argv, Options& out, std::string& error) {
    out = Options();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = a + " needs a value";
                return false;
            }
            dst = argv[++i];
            return true;
        };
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
            std::string s;
            if (!value(s)) return false;
            errno = 0;
            char* end = nullptr;
            unsigned long long n = std::strtoull(s.c_str(), &end, 0);
            if (errno != 0 || !end || *end != '\0' || s[0] == '-' || n > 0xffffffffULL) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + s + "'";
                return false;
            }
            out.seed = static_cast<uint32_t>(n);
            out.seedGiven = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    if (out.headless && !out.help && out.script.empty()) {
        error = "--headless needs --script FILE";
        return false;
    }
    return true;
}

}  // namespace sim
