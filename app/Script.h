// The simulator's script language: one command a line, '#' starts a comment
// (at the start of a word), blank lines are ignored. Coordinates are window
// units with the origin at the lower left (1024 x 768).
//
//   wait S               advance S seconds, in whole frames (rounded)
//   frames N             advance N frames
//   tap X Y              down, then up one frame later
//   down X Y [ID]        touch down (ID default 0)
//   move X Y [ID]        touch move
//   up X Y [ID]          touch up
//   drag X1 Y1 X2 Y2 [X Y ...] S
//                        down at the first point, a move every frame along the
//                        path through the points (at an even speed) for S
//                        seconds, up at the last point
//   back                 back key pressed and released
//   background           the app goes to the background
//   foreground           the app comes back
//   mount DIR            the host mounts DIR (DIR/ZUV becomes the first search path)
//   host METHOD [ARG]    the host calls the native entry point METHOD with ARG
//   level N              development shortcut: open level N
//   shot FILE            save the current frame as PNG
//   tree FILE            save the running scene's node tree as JSON
//
// DIR, ARG and FILE run to the end of the line (they may hold blanks).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sim {

constexpr int kFramesPerSecond = 60;

struct ScriptCommand {
    enum class Kind { Wait, Frames, Tap, Down, Move, Up, Drag, Back, Background, Foreground, Mount, Host, Level, Shot, Tree };
    Kind kind = Kind::Frames;
    int line = 0;             // 1-based line in the script
    std::vector<double> xy;   // coordinates: 2 (tap/down/move/up) or 4 and more (drag)
    int count = 0;            // frames (wait, frames, drag), touch id (down/move/up), level (level)
    std::string text;         // DIR, METHOD, FILE
    std::string arg;          // ARG of host
    bool hasArg = false;
};

const char* commandName(ScriptCommand::Kind kind);

// Whole frames for S seconds (S >= 0), rounded to the nearest frame.
int framesForSeconds(double seconds);

// Parses a whole script. On the first bad line, returns false with `error`
// as "<name>:<line>: <what is wrong>".
bool parseScript(const std::string& source, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error);

// Where the move of frame `i` (1 to count) of a drag is: the share i / count
// of the way along its path; the last point from `count` on.
std::pair<double, double> dragPoint(const ScriptCommand& c, int i);

}  // namespace sim
