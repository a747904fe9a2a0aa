// The desktop mode of maplewhisk: the game in an SDL2 window at 60 frames per
// second on the real clock, with mouse/touch input, the keyboard's Escape and
// the Android back key as the back key, focus changes as background and
// foreground, and sound through SDL2_mixer.
//
// Options (also accepted by parseDesktopArgs):
//   --assets DIR       asset folder to mount (default: the build's asset pack)
//   --data DIR         writable folder (default: a folder under the user's home)
//   --trace FILE       write the trace there
//   --seed N           random seed
//   --size WxH         window size in pixels (default 1024x768)
//   --script FILE      a script in the simulator's language (Script.h) played
//                      in real time: input goes in as window events; then quit
//   --screenshot FILE  PNG of the window when the script ends (or on quit)
//   --seconds S        quit after S seconds of real time
//   --multitouch       start with several fingers delivered
//   --no-mount         do not mount the asset folder at start
#pragma once

#include <cstdint>
#include <string>

struct DesktopOptions {
    std::string assets;
    std::string data;
    std::string trace;
    std::string script;
    std::string screenshot;
    uint32_t seed = 0;
    bool hasSeed = false;
    int width = 1024;
    int height = 768;
    double seconds = 0;  // 0: until the window is closed
    bool multitouch = false;
    bool mount = true;
    bool help = false;
};

const char* desktopUsage();

// Parses the options above (unknown ones are an error, `error` says which).
bool parseDesktopArgs(int argc, char** argv, DesktopOptions& options, std::string& error);
// Runs the window until it is closed, the script ends or the time is up; the
// process exit code.
int runDesktop(const DesktopOptions& options);
// argv form: parses then runs (2 on bad options).
int runDesktop(int argc, char** argv);
