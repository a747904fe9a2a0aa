/*
 * Carries out one planned step at a time. Touches, keys, focus changes and frame capture go to the
 * ScriptInput the caller supplies, while mounts, entry point calls and tree dumps run directly
 * from here. A step that cannot run produces one message with its script position, which goes both
 * to the caller and to the trace.
 */
#include "ScriptActions.h"

#include <fstream>

#include "base/Log.h"
#include "base/Trace.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "host/HostEntryPoints.h"
#include "HostStart.h"
#include "TreeDump.h"

namespace sim {

using namespace plat;
using Kind = ScriptStep::Kind;

namespace {

bool writeTree(const std::string& path) {
    std::string json = dumpNodeTree(Director::getInstance()->getRunningScene());
    std::ofstream out;
    if (ensureParent(path)) out.open(path, std::ios::binary | std::ios::trunc);
    // The flush belongs to the result: the write may merely fill the stream's buffer, and a disk
    // error can first show when the buffer is emptied.
    return out && (out << json) && out.flush();
}

}  // namespace

bool performStep(const ScriptStep& s, ScriptInput& input, const std::string& scriptName, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = format("%s:%d: %s: %s", scriptName.c_str(), s.line, commandName(s.command), what.c_str());
        Trace::get().event("log").str("text", "simulator: " + error);
        return false;
    };
    switch (s.kind) {
        case Kind::Touch: input.touch(s.phase, s.id, s.x, s.y); return true;
        case Kind::Back: input.backKey(); return true;
        case Kind::Background: input.focus(false); return true;
        case Kind::Foreground: input.focus(true); return true;
        case Kind::Mount: mountAssets(s.text); return true;
        case Kind::Host:
            // Checked first so that a misspelled method stops the script with a message naming it.
            if (!HostEntryPoints::has(s.text)) return fail("no native entry point '" + s.text + "'");
            // `s.arg` is an empty string when the script line gave no ARG.
            HostEntryPoints::call(s.text, s.arg);
            return true;
        // The parser lets through any int, so the range is enforced here: with 13 levels, 12 is
        // accepted, while 13 and -1 fail.
        case Kind::Level:
            // The development shortcut is the native entry point "level" that
            // the game registers next to its level table: it sets RunningPhase
            // and opens the level through the table.
            if (s.level < 0 || s.level >= kLevelCount)
                return fail("there is no level " + std::to_string(s.level) + " (0 to " +
                            std::to_string(kLevelCount - 1) + ")");
            if (!HostEntryPoints::has("level")) return fail("not available: this build has no level table");
            HostEntryPoints::call("level", std::to_string(s.level));
            return true;
        case Kind::Shot: {
            std::string path = absolutePath(s.text);
            // The order matters: saveFrame() expects the folder to exist, and ensureParent() makes
            // it.
            if (!ensureParent(path) || !input.saveFrame(path)) return fail("cannot save the frame to " + path);
            return true;
        }
        case Kind::Tree: {
            std::string path = absolutePath(s.text);
            if (!writeTree(path)) return fail("cannot write the tree to " + path);
            return true;
        }
    }
    return fail("unknown step");
}

}  // namespace sim
