// maplewhisk: the headless simulator (--headless) or, without it, the desktop
// runner.
#include <cstdio>
#include <cstring>
#include <string>

#include "Options.h"
#include "Simulator.h"

#if __has_include("DesktopRunner.h")
#include "DesktopRunner.h"
#define MW_HAVE_DESKTOP 1
#endif

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    if (!headless) {
#ifdef MW_HAVE_DESKTOP
        return runDesktop(argc, argv);
#else
        std::fprintf(stderr, "maplewhisk: this build has no desktop runner; use --headless\n%s", sim::usageText());
        return 2;
#endif
    }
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
    return sim::runHeadless(options);
}
