#include "DesktopRunner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Application.h"
#include "DesktopWindow.h"
#include "Director.h"
#include "FileUtils.h"
#include "GLView.h"
#include "HostEntryPoints.h"
#include "Log.h"
#include "Random.h"
#include "Renderer.h"
#include "Scene.h"
#include "Script.h"
#include "SdlAudioBackend.h"
#include "SimpleAudioEngine.h"
#include "Trace.h"
#include "TreeDump.h"
#include "UserDefault.h"

// The game's start file defines the start hook; a build without the game
// still opens the window (and says so).
#pragma weak appStartHook
// The game's development shortcut behind `level N` (see Simulator.cpp).
bool appOpenLevel(int level) __attribute__((weak));

using namespace plat;

const char* desktopUsage() {
    return "usage: maplewhisk [--assets DIR] [--data DIR] [--trace FILE] [--seed N] [--size WxH]\n"
           "                  [--script FILE] [--screenshot FILE] [--seconds S] [--multitouch] [--no-mount]\n"
           "  (without --headless) the game in a window at 60 frames per second\n"
           "  --assets DIR       the folder the host mounts (default: $MW_ASSETS, else the assets folder\n"
           "                     beside the program)\n"
           "  --data DIR         the writable folder and settings store (default: ~/.local/share/maplewhisk)\n"
           "  --trace FILE       write the JSON-lines trace there\n"
           "  --seed N           seed of the random source\n"
           "  --size WxH         window size (default 1024x768)\n"
           "  --script FILE      play a script (the simulator's commands) in real time, then quit\n"
           "  --screenshot FILE  save the window as PNG when the script ends or on quit\n"
           "  --seconds S        quit after S seconds\n"
           "  --multitouch       deliver several fingers from the start\n"
           "  --no-mount         do not mount the assets folder at start\n"
           "  --headless ...     the simulator instead (see maplewhisk --headless --help)\n";
}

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
        } else if (a == "--no-mount") {
            o.mount = false;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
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
        std::fprintf(stderr, "maplewhisk: %s\n%s", error.c_str(), desktopUsage());
        return 2;
    }
    if (o.help) {
        std::fputs(desktopUsage(), stdout);
        return 0;
    }
    return runDesktop(o);
}

namespace {

namespace fs = std::filesystem;

std::string programFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

std::string defaultAssets() {
    if (const char* env = std::getenv("MW_ASSETS"); env && *env) return env;
    return programFolder() + "/assets";
}

std::string defaultData() {
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.local/share";
    else
        base = fs::temp_directory_path().string();
    return base + "/maplewhisk";
}

// The host mounts the expansion folder: through the game's entry point when
// it has one, else straight onto the search path.
void mount(const std::string& dirIn) {
    std::error_code ec;
    std::string dir = fs::absolute(dirIn, ec).string();
    Trace::get().event("input").str("kind", "mount").str("dir", dir);
    if (HostEntryPoints::has("getMountFilePath")) {
        HostEntryPoints::call("getMountFilePath", dir);
        return;
    }
    FileUtils::getInstance()->addSearchPath(dir + "/ZUV", true);
    log("desktop: mounted %s/ZUV", dir.c_str());
}

// One step of a script, as the window plays it: input goes in as window
// events, waits are real frames.
struct Step {
    enum Kind { Advance, Touch, Key, Focus, Mount, Host, Shot, Level, Tree } kind = Advance;
    int frames = 0;       // Advance
    int touch = 0;        // Touch: 0 down, 1 move, 2 up
    int finger = 0;
    double x = 0, y = 0;  // design units, origin lower left
    bool flag = false;    // Key: pressed; Focus: gained
    std::string text, arg;
    int line = 0;
};

Step step(Step::Kind kind) {
    Step s;
    s.kind = kind;
    return s;
}

std::deque<Step> expand(const std::vector<sim::ScriptCommand>& cmds) {
    using K = sim::ScriptCommand::Kind;
    std::deque<Step> out;
    auto touch = [&](int kind, int finger, double x, double y) {
        Step s = step(Step::Touch);
        s.touch = kind;
        s.finger = finger;
        s.x = x;
        s.y = y;
        out.push_back(s);
    };
    auto advance = [&](int n) {
        if (n <= 0) return;
        Step s = step(Step::Advance);
        s.frames = n;
        out.push_back(s);
    };
    for (const auto& c : cmds) {
        switch (c.kind) {
            case K::Wait:
            case K::Frames: advance(c.count); break;
            case K::Tap:
                touch(0, 0, c.xy[0], c.xy[1]);
                advance(1);
                touch(2, 0, c.xy[0], c.xy[1]);
                break;
            case K::Down: touch(0, c.count, c.xy[0], c.xy[1]); break;
            case K::Move: touch(1, c.count, c.xy[0], c.xy[1]); break;
            case K::Up: touch(2, c.count, c.xy[0], c.xy[1]); break;
            case K::Drag: {
                int n = std::max(1, c.count);
                touch(0, 0, c.xy[0], c.xy[1]);
                for (int k = 1; k <= n; ++k) {
                    advance(1);
                    double f = double(k) / n;
                    touch(1, 0, c.xy[0] + (c.xy[2] - c.xy[0]) * f, c.xy[1] + (c.xy[3] - c.xy[1]) * f);
                }
                touch(2, 0, c.xy[2], c.xy[3]);
                break;
            }
            case K::Back: {
                Step s = step(Step::Key);
                s.flag = true;
                out.push_back(s);
                s.flag = false;
                out.push_back(s);
                break;
            }
            case K::Background:
            case K::Foreground: {
                Step s = step(Step::Focus);
                s.flag = c.kind == K::Foreground;
                out.push_back(s);
                break;
            }
            case K::Mount: {
                Step s = step(Step::Mount);
                s.text = c.text;
                out.push_back(s);
                break;
            }
            case K::Host: {
                Step s = step(Step::Host);
                s.text = c.text;
                s.arg = c.arg;
                out.push_back(s);
                break;
            }
            case K::Shot: {
                Step s = step(Step::Shot);
                s.text = c.text;
                out.push_back(s);
                break;
            }
            case K::Level: {
                Step s = step(Step::Level);
                s.frames = c.count;
                s.line = c.line;
                out.push_back(s);
                break;
            }
            case K::Tree: {
                Step s = step(Step::Tree);
                s.text = c.text;
                out.push_back(s);
                break;
            }
        }
    }
    return out;
}

}  // namespace

int runDesktop(const DesktopOptions& o) {
    // Folders, store, seed and trace, as the simulator sets them.
    std::string data = o.data.empty() ? defaultData() : o.data;
    std::error_code ec;
    fs::create_directories(data, ec);
    FileUtils::getInstance()->setWritablePath(data);
    UserDefault::setFilePath(FileUtils::getInstance()->getWritablePath());
    if (o.hasSeed) setRandomSeed(o.seed);
    if (!o.trace.empty() && !Trace::get().open(o.trace)) {
        std::fprintf(stderr, "maplewhisk: cannot write the trace to %s\n", o.trace.c_str());
        return 1;
    }

    std::deque<Step> steps;
    bool scripted = !o.script.empty();
    if (scripted) {
        std::ifstream in(o.script);
        if (!in) {
            std::fprintf(stderr, "maplewhisk: cannot read the script %s\n", o.script.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::vector<sim::ScriptCommand> cmds;
        std::string error;
        if (!sim::parseScript(ss.str(), o.script, cmds, error)) {
            std::fprintf(stderr, "maplewhisk: %s\n", error.c_str());
            return 2;
        }
        steps = expand(cmds);
    }

    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "maplewhisk: SDL: %s\n", SDL_GetError());
        return 1;
    }
    DesktopWindow window;
    if (!window.open("Maplewhisk", o.width, o.height)) {
        std::fprintf(stderr, "maplewhisk: cannot open a window (is there a display?)\n");
        SDL_Quit();
        return 1;
    }
    if (auto audio = SdlAudioBackend::open()) SimpleAudioEngine::getInstance()->setBackend(std::move(audio));
    log("desktop: sound through the %s backend", SimpleAudioEngine::getInstance()->getBackend()->name());

    Director* director = Director::getInstance();
    GLView* view = GLView::create("Maplewhisk");
    view->setFrameSize(float(window.width()), float(window.height()));
    view->setMultipleTouchEnabled(o.multitouch);
    director->setOpenGLView(view);
    director->setDrawEveryFrame(true);

    // The files that ship with the app itself sit at the top of the pack; the
    // mount below puts the expansion folder in front of them.
    std::string assetsDir = fs::absolute(o.assets.empty() ? defaultAssets() : o.assets, ec).string();
    FileUtils::getInstance()->setDefaultResourceRootPath(assetsDir);

    if (appStartHook)
        appStartHook();
    else
        log("desktop: this build has no game");
    auto shutdown = [&] {
        SimpleAudioEngine::getInstance()->setBackend(nullptr);
        director->setOpenGLView(nullptr);
        window.close();
        Trace::get().flush();
        SDL_Quit();
    };
    Application* app = Application::getInstance();
    if (app && !app->launch()) {
        std::fprintf(stderr, "maplewhisk: the game did not start\n");
        shutdown();
        return 1;
    }
    if (o.mount) mount(assetsDir);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto next = start;
    int waitFrames = 0;
    int rc = 0;
    bool running = true;
    std::string shotNow;
    while (running) {
        double interval = director->getAnimationInterval();
        if (!(interval > 0) || interval > 1) interval = 1.0 / 60;
        // Script steps due this frame: their events are pumped below.
        while (scripted && waitFrames == 0 && !steps.empty()) {
            Step s = steps.front();
            steps.pop_front();
            switch (s.kind) {
                case Step::Advance: waitFrames = s.frames; break;
                case Step::Touch: {
                    Vec2 p = view->designToView(Vec2(float(s.x), float(s.y)));
                    window.injectTouch(s.touch, s.finger, p.x, p.y);
                    break;
                }
                case Step::Key: window.injectKey(s.flag, false); break;
                case Step::Focus: window.injectFocus(s.flag); break;
                case Step::Mount: mount(s.text); break;
                case Step::Host: HostEntryPoints::call(s.text, s.arg); break;
                case Step::Shot: shotNow = s.text; break;
                case Step::Level:
                    if (!appOpenLevel || !appOpenLevel(s.frames))
                        log("desktop: script line %d: there is no level %d", s.line, s.frames);
                    break;
                case Step::Tree: {
                    std::ofstream out(s.text, std::ios::binary | std::ios::trunc);
                    out << sim::dumpNodeTree(director->getRunningScene());
                    if (!out) log("desktop: cannot write the tree to %s", s.text.c_str());
                    break;
                }
            }
            if (!shotNow.empty()) break;  // taken after this frame's drawing
        }
        if (!window.pumpEvents(view, app)) break;
        director->mainLoop();
        bool last = scripted && steps.empty() && waitFrames == 0 && shotNow.empty();
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (o.seconds > 0 && elapsed >= o.seconds) last = true;
        std::string shot = shotNow;
        if (last && !o.screenshot.empty()) shot = o.screenshot;
        if (!window.present(*director->getRenderer(), shot) && !shot.empty()) rc = 1;
        shotNow.clear();
        if (last) running = false;
        if (waitFrames > 0) --waitFrames;
        // The real clock: one frame per interval; a late frame is not made up.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        auto now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    }
    shutdown();
    return rc;
}
