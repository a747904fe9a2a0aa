// Command line of the maplewhisk program:
//   maplewhisk --headless --script FILE [--trace FILE] [--assets DIR] [--data DIR]
//              [--seed N] [--no-mount]
// Without --headless the desktop runner gets the whole command line.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

struct Options {
    bool headless = false;
    bool help = false;
    std::string script;   // required with --headless
    std::string trace;    // "" = <data>/trace.jsonl
    std::string assets;   // "" = $MW_ASSETS, else <folder of the program>/assets
    std::string data;     // "" = a fresh temporary folder
    uint32_t seed = 0;
    bool seedGiven = false;
    bool mount = true;
};

const char* usageText();

// False with `error` on an unknown option, a missing value or a bad seed.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);

}  // namespace sim
