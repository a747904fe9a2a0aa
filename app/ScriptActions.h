// Performing the steps of a script (ScriptSteps.h). The simulator and the
// window differ only in how input and the frame reach the game (the view's
// queue or window events; the compositor's frame or the window's); mount,
// host, level and tree steps are done here, the same way for both, and fail
// the same way.
#pragma once

#include <string>

#include "ScriptSteps.h"

namespace sim {

// Game levels the `level` shortcut opens: 0 to kLevelCount - 1.
constexpr int kLevelCount = 13;

class ScriptInput {
public:
    virtual ~ScriptInput() = default;
    // x, y: window units, origin lower left.
    virtual void touch(ScriptStep::Phase phase, int id, double x, double y) = 0;
    virtual void backKey() = 0;
    virtual void focus(bool foreground) = 0;
    // Draws now and saves the frame as PNG at `path` (its folder exists).
    virtual bool saveFrame(const std::string& path) = 0;
};

// Performs `step`. False when it cannot run: `error` is then
// "<script>:<line>: <command>: <what>", also logged to the trace.
bool performStep(const ScriptStep& step, ScriptInput& input, const std::string& scriptName, std::string& error);

}  // namespace sim
