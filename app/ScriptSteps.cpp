/*
 * Loads a script file and lays its commands out as steps on a frame timeline. The file is opened,
 * checked and read whole under a size limit, parsed, and then passed command by command to a
 * planner. The planner keeps a running frame count, stamps it on each step and moves it on by the
 * frames the command takes.
 */
#include "ScriptSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

namespace {

using Kind = ScriptCommand::Kind;
using Step = ScriptStep;

// `plan.frames` doubles as the clock: it is the stamp for the next step and, at the end, the
// length of the script. A tap at frame 0 gives Down at 0 and Up at 1, and leaves the clock at 2.
class Planner {
public:
    ScriptPlan plan;

    void add(const ScriptCommand& c) {
        switch (c.kind) {
            case Kind::Wait:
            case Kind::Frames: advance(c.count); break;
            case Kind::Tap:
                touch(c, Step::Phase::Down, c.xy[0], c.xy[1], 0);
                touch(c, Step::Phase::Up, c.xy[0], c.xy[1], 0);
                break;
            case Kind::Down: touch(c, Step::Phase::Down, c.xy[0], c.xy[1], c.count); break;
            case Kind::Move: touch(c, Step::Phase::Move, c.xy[0], c.xy[1], c.count); break;
            case Kind::Up: touch(c, Step::Phase::Up, c.xy[0], c.xy[1], c.count); break;
            // A drag of 3 frames starting at frame 0 gives Down at 0, moves at 1, 2 and 3, and Up
            // at 4, so it takes 5 frames. With a duration of 0 there are no moves, and Up lands on
            // the last point one frame after Down.
            case Kind::Drag: {
                touch(c, Step::Phase::Down, c.xy[0], c.xy[1], 0);
                for (int i = 1; i <= c.count; ++i) {
                    const auto [x, y] = dragPoint(c, i);
                    touch(c, Step::Phase::Move, x, y, 0);
                }
                const auto [x2, y2] = dragPoint(c, c.count);
                touch(c, Step::Phase::Up, x2, y2, 0);
                break;
            }
            case Kind::Back:
                push(c, Step::Kind::Back);
                advance(1);
                break;
            case Kind::Background: push(c, Step::Kind::Background); break;
            case Kind::Foreground: push(c, Step::Kind::Foreground); break;
            case Kind::Mount: push(c, Step::Kind::Mount).text = c.text; break;
            case Kind::Host: {
                Step& s = push(c, Step::Kind::Host);
                s.text = c.text;
                s.arg = c.arg;
                break;
            }
            case Kind::Level: push(c, Step::Kind::Level).level = c.count; break;
            case Kind::Shot: push(c, Step::Kind::Shot).text = c.text; break;
            case Kind::Tree: push(c, Step::Kind::Tree).text = c.text; break;
        }
    }

private:
    void advance(int64_t n) { plan.frames += n; }

    // The reference returned points into the vector, so fill in the step before the next push,
    // which may reallocate it.
    Step& push(const ScriptCommand& c, Step::Kind kind) {
        Step s;
        s.kind = kind;
        s.frame = plan.frames;
        s.command = c.kind;
        s.line = c.line;
        plan.steps.push_back(std::move(s));
        return plan.steps.back();
    }

    void touch(const ScriptCommand& c, Step::Phase phase, double x, double y, int id) {
        Step& s = push(c, Step::Kind::Touch);
        s.phase = phase;
        s.x = x;
        s.y = y;
        s.id = id;
        // Advances after the stamp, so the frame runs between this event and the next one.
        advance(1);
    }
};

}  // namespace

ScriptPlan planScript(const std::vector<ScriptCommand>& commands) {
    Planner p;
    for (const auto& c : commands) p.add(c);
    // `p.plan` is a member, not a local variable, so without std::move the return would copy it.
    return std::move(p.plan);
}

bool loadScript(const std::string& path, ScriptPlan& plan, std::string& error) {
    auto refuse = [&](const std::string& why) {
        error = "cannot read the script " + path + ": " + why;
        return false;
    };
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first because close() may overwrite errno.
        int e = errno;
        ::close(fd);
        return refuse(std::strerror(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("not a regular file");
    }
    if (st.st_size > kMaxScriptBytes) {
        ::close(fd);
        return refuse("larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MB");
    }
    std::string source;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            return refuse(std::strerror(e));
        }
        if (n == 0) break;
        source.append(buf, static_cast<size_t>(n));
        // Checked again while reading, since the file can grow after fstat() or report a size
        // smaller than what it delivers.
        if (static_cast<int64_t>(source.size()) > kMaxScriptBytes) {
            ::close(fd);
            return refuse("larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MB");
        }
    }
    ::close(fd);
    std::vector<ScriptCommand> commands;
    if (!parseScript(source, path, commands, error)) return false;
    // Reached only after a full parse, so on failure the caller's plan is left untouched.
    plan = planScript(commands);
    return true;
}

}  // namespace sim
