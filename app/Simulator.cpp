#include "Simulator.h"

#include <cstdio>

namespace sim {

int runHeadless(const Options&) {
    std::fprintf(stderr, "maplewhisk: the engine core is not built yet\n");
    return 1;
}

}  // namespace sim
