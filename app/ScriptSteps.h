// The one interpreter of the script language (Script.h): a script becomes a
// list of steps, each stamped with the number of frames that have run before
// it happens. The simulator runs the frames on the virtual clock, the window
// on the real one; both perform the same steps before the same frames.
//
// Frames: every touch command and `back` take one frame after their event
// (`tap`: down, a frame, up, a frame; `drag`: down, a frame, then a move and a
// frame for each of its frames, then up and a frame); `wait` and `frames`
// take their frames; `background`, `foreground`, `mount`, `host`, `level`,
// `shot` and `tree` take none. What a step queues for the main thread runs at
// the start of the next frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Script.h"

namespace sim {

// Largest script file read: far beyond any play script, small enough to read whole.
constexpr int64_t kMaxScriptBytes = 4 * 1024 * 1024;

struct ScriptStep {
    enum class Kind { Touch, Back, Background, Foreground, Mount, Host, Level, Shot, Tree };
    enum class Phase { Down, Move, Up };
    Kind kind = Kind::Back;
    int64_t frame = 0;                             // frames run before the step
    ScriptCommand::Kind command = ScriptCommand::Kind::Back;  // the command it comes from
    int line = 0;
    Phase phase = Phase::Down;  // Touch
    int id = 0;                 // Touch: finger
    double x = 0, y = 0;        // Touch: window units, origin lower left
    int level = 0;              // Level
    std::string text;           // Mount: DIR; Host: METHOD; Shot, Tree: FILE
    std::string arg;            // Host: ARG
};

struct ScriptPlan {
    std::vector<ScriptStep> steps;  // in the order they happen
    int64_t frames = 0;             // frames the whole script runs
};

ScriptPlan planScript(const std::vector<ScriptCommand>& commands);

// Reads, parses and plans the script at `path`. Refuses (false with `error`)
// what is not a regular file, a file over kMaxScriptBytes, an unreadable one
// and a bad line; never blocks on a FIFO or a device.
bool loadScript(const std::string& path, ScriptPlan& plan, std::string& error);

}  // namespace sim
