// The headless simulator: starts the game as the host would (writable folder,
// store, seed, trace, GL view, start hook, launch, mount at time 0), plays a
// script on the virtual clock and exits.
#pragma once

#include "Options.h"

namespace sim {

// The process exit code: 0 when the whole script ran, non-zero otherwise.
int runHeadless(const Options& options);

}  // namespace sim
