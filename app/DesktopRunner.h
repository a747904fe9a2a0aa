// The desktop mode of maplewhisk: the game in an SDL2 window at 60 frames per
// second on the real clock, with mouse/touch input, the keyboard's Escape and
// the Android back key as the back key, focus changes as background and
// foreground, and sound through SDL2_mixer.
//
// A script (--script) is played through the same interpreter as the
// simulator's (ScriptSteps.h): each step goes in before the same frame as
// headless, input as window events; the run then ends (--screenshot saves the
// window). A step that fails headless fails here too, with the same message
// and exit code.
#pragma once

#include "Options.h"

namespace sim {

// Runs the window until it is closed, the script ends or the time is up; the
// process exit code.
int runDesktop(const Options& options);

}  // namespace sim
