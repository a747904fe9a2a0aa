#include "DesktopRunner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool parseDesktopArgs(int argc, char** argv, DesktopOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "missing value after " + a;
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--data") {
            if (!value(o.data)) return false;
        } else if (a == "--trace") {
            if (!value(o.trace)) return false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            unsigned long s = std::strtoul(v.c_str(), &end, 10);
            if (!end || *end) {
                error = "bad seed " + v;
                return false;
            }
            o.seed = uint32_t(s);
            o.hasSeed = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
                error = "bad size " + v;
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.seconds = std::strtod(v.c_str(), &end);
            if (!end || *end || o.seconds < 0) {
                error = "bad seconds " + v;
                return false;
            }
        } else if (a == "--multitouch") {
            o.multitouch = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

int runDesktop(int argc, char** argv) {
    DesktopOptions o;
    std::string error;
    if (!parseDesktopArgs(argc, argv, o, error)) {
        std::fprintf(stderr, "maplewhisk: %s\n", error.c_str());
        return 2;
    }
    return runDesktop(o);
}

int runDesktop(const DesktopOptions&) {
    std::fprintf(stderr, "maplewhisk: the desktop window is not available in this build yet\n");
    return 1;
}

