// Command line of the maplewhisk program, one parser for both modes:
//   maplewhisk --headless --script FILE [--trace FILE] [--assets DIR] [--data DIR]
//              [--seed N] [--no-mount]
//   maplewhisk [--assets DIR] [--data DIR] [--trace FILE] [--seed N] [--no-mount]
//              [--script FILE] [--screenshot FILE] [--size WxH] [--seconds S] [--multitouch]
// The options both modes share mean the same and are checked the same; the
// window's own options are refused with --headless.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

struct Options {
    bool headless = false;
    bool help = false;
    std::string script;   // required with --headless
    std::string trace;    // "" = <data>/trace.jsonl headless, no trace in the window
    std::string assets;   // "" = $MW_ASSETS, else <folder of the program>/assets
    std::string data;     // "" = a fresh temporary folder headless, ~/.local/share/maplewhisk in the window
    uint32_t seed = 0;
    bool seedGiven = false;
    bool mount = true;
    // The window only.
    std::string screenshot;  // PNG of the window when the script ends (or on quit)
    int width = 1024;
    int height = 768;
    double seconds = 0;  // 0: until the window is closed or the script ends
    bool multitouch = false;
};

const char* usageText();

// False with `error` on an unknown option, a missing or bad value, or a
// window option given with --headless.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);

}  // namespace sim
