// maplewhisk: the headless simulator (--headless) or, without it, the desktop
// window. One command line for both (Options.h).
#include <cstdio>
#include <string>

#include "DesktopRunner.h"
#include "Options.h"
#include "Simulator.h"

int main(int argc, char** argv) {
    sim::Options options;
    std::string error;
    if (!sim::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "maplewhisk: %s\n%s", error.c_str(), sim::usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(sim::usageText(), stdout);
        return 0;
    }
    return options.headless ? sim::runHeadless(options) : sim::runDesktop(options);
}
