#include "Simulator.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Application.h"
#include "Director.h"
#include "EventListener.h"
#include "FileUtils.h"
#include "GLView.h"
#include "Log.h"
#include "Random.h"
#include "Renderer.h"
#include "Scene.h"
#include "Script.h"
#include "Trace.h"
#include "TreeDump.h"
#include "UserDefault.h"
#if __has_include("HostEntryPoints.h")
#include "HostEntryPoints.h"
#define MW_HAVE_ENTRY_POINTS 1
#endif

namespace sim {

namespace fs = std::filesystem;
using namespace plat;
using Kind = ScriptCommand::Kind;

namespace {

constexpr int kLevelCount = 13;

std::string absolute(const std::string& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    if (ec) return p;
    std::string s = a.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string programFolder() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    return fs::path(buf).parent_path().string();
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool ensureParent(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    return fs::is_directory(parent);
}

class Runner {
public:
    explicit Runner(const Options& o) : _options(o) {}

    int run() {
        std::string source;
        if (!readFile(_options.script, source)) return fail("cannot read the script " + _options.script);
        std::vector<ScriptCommand> commands;
        std::string error;
        if (!parseScript(source, _options.script, commands, error)) return fail(error);

        if (!startGame()) return 1;
        for (const auto& c : commands) {
            if (!execute(c)) {
                Trace::get().flush();
                return 1;
            }
        }
        UserDefault::getInstance()->flush();
        Trace::get().flush();
        Trace::get().close();
        return 0;
    }

private:
    int fail(const std::string& what) {
        std::fprintf(stderr, "maplewhisk: %s\n", what.c_str());
        return 1;
    }
    bool startFailed(const std::string& what) {
        fail(what);
        return false;
    }
    bool failAt(const ScriptCommand& c, const std::string& what) {
        std::fprintf(stderr, "maplewhisk: %s:%d: %s: %s\n", _options.script.c_str(), c.line, commandName(c.kind),
                     what.c_str());
        Trace::get().event("log").str("text", format("simulator: %s:%d: %s: %s", _options.script.c_str(), c.line,
                                                     commandName(c.kind), what.c_str()));
        return false;
    }

    bool startGame() {
        // Writable folder and store.
        std::string data = _options.data;
        if (data.empty()) {
            std::string tmpl = (fs::temp_directory_path() / "maplewhisk-XXXXXX").string();
            if (!::mkdtemp(tmpl.data())) return startFailed("cannot make a temporary data folder");
            data = tmpl;
        }
        data = absolute(data);
        std::error_code ec;
        fs::create_directories(data, ec);
        if (!fs::is_directory(data)) return startFailed("cannot use the data folder " + data);
        auto* files = FileUtils::getInstance();
        files->setWritablePath(data);
        UserDefault::setFilePath(files->getWritablePath());

        setRandomSeed(_options.seedGiven ? _options.seed : kDefaultRandomSeed);

        std::string trace = _options.trace.empty() ? files->getWritablePath() + "trace.jsonl" : _options.trace;
        if (!ensureParent(trace) || !Trace::get().open(trace)) return startFailed("cannot write the trace " + trace);

        // Assets: the folder the host mounts. Its top level is the default
        // resource root (the files that ship with the app itself); DIR/ZUV is
        // the expansion folder the mount puts in front.
        _assets = _options.assets;
        if (_assets.empty()) {
            const char* env = std::getenv("MW_ASSETS");
            _assets = env && *env ? env : programFolder() + "/assets";
        }
        _assets = absolute(_assets);
        if (!fs::is_directory(_assets))
            std::fprintf(stderr, "maplewhisk: warning: the asset folder %s does not exist\n", _assets.c_str());
        files->setDefaultResourceRootPath(_assets);

        // The view and the game, as the host starts them.
        Director* director = Director::getInstance();
        director->setDrawEveryFrame(false);
        GLView* view = GLView::create("Maplewhisk");
        view->setFrameSize(1024, 768);
        director->setOpenGLView(view);
        appStartHook();
        Application* app = Application::getInstance();
        if (!app) return startFailed("the start hook created no application");
        if (!app->launch()) return startFailed("the application failed to launch");
        if (_options.mount) mount(_assets);
        return true;
    }

    void step(int frames) {
        Director* d = Director::getInstance();
        for (int i = 0; i < frames; ++i) d->mainLoop();
    }

    GLView* view() { return Director::getInstance()->getOpenGLView(); }

    // Script coordinates (window units, origin lower-left) to view pixels
    // (origin top-left).
    Vec2 toView(double x, double y) {
        Size frame = view()->getFrameSize();
        return Vec2(static_cast<float>(x), static_cast<float>(frame.height - y));
    }

    void traceTouch(const char* kind, double x, double y, int id) {
        Trace::get().event("input").str("kind", kind).num("x", x).num("y", y).integer("id", id);
    }

    void touch(Kind kind, double x, double y, int id) {
        Vec2 v = toView(x, y);
        switch (kind) {
            case Kind::Down:
                traceTouch("down", x, y, id);
                view()->queueTouchBegin(id, v.x, v.y);
                break;
            case Kind::Move:
                traceTouch("move", x, y, id);
                view()->queueTouchMove(id, v.x, v.y);
                break;
            default:
                traceTouch("up", x, y, id);
                view()->queueTouchEnd(id, v.x, v.y);
                break;
        }
    }

    void mount(const std::string& dirIn) {
        std::string dir = absolute(dirIn);
        Trace::get().event("input").str("kind", "mount").str("dir", dir);
#ifdef MW_HAVE_ENTRY_POINTS
        if (HostEntryPoints::has("getMountFilePath")) {
            HostEntryPoints::call("getMountFilePath", dir);
            return;
        }
#endif
        // No bridge in this build: put the expansion folder in front ourselves.
        FileUtils::getInstance()->addSearchPath(dir + "/ZUV", true);
    }

    bool execute(const ScriptCommand& c) {
        switch (c.kind) {
            case Kind::Wait:
            case Kind::Frames:
                step(c.count);
                return true;
            case Kind::Tap:
                touch(Kind::Down, c.xy[0], c.xy[1], 0);
                step(1);
                touch(Kind::Up, c.xy[0], c.xy[1], 0);
                step(1);
                return true;
            case Kind::Down:
            case Kind::Move:
            case Kind::Up:
                touch(c.kind, c.xy[0], c.xy[1], c.count);
                step(1);
                return true;
            case Kind::Drag: {
                touch(Kind::Down, c.xy[0], c.xy[1], 0);
                step(1);
                for (int i = 1; i <= c.count; ++i) {
                    const auto [x, y] = dragPoint(c, i);
                    touch(Kind::Move, x, y, 0);
                    step(1);
                }
                const auto [x2, y2] = dragPoint(c, c.count);
                touch(Kind::Up, x2, y2, 0);
                step(1);
                return true;
            }
            case Kind::Back:
                Trace::get().event("input").str("kind", "back");
                view()->queueKeyPressed(EventKeyboard::KeyCode::KEY_BACK);
                view()->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
                step(1);
                return true;
            case Kind::Background:
                Trace::get().event("input").str("kind", "background");
                Application::getInstance()->enterBackground();
                return true;
            case Kind::Foreground:
                Trace::get().event("input").str("kind", "foreground");
                Application::getInstance()->enterForeground();
                return true;
            case Kind::Mount:
                mount(c.text);
                return true;
            case Kind::Host:
#ifdef MW_HAVE_ENTRY_POINTS
                if (!HostEntryPoints::has(c.text)) return failAt(c, "no native entry point '" + c.text + "'");
                HostEntryPoints::call(c.text, c.arg);
                return true;
#else
                return failAt(c, "this build has no host entry points");
#endif
            case Kind::Level:
                // The development shortcut is the native entry point "level"
                // that the game registers next to its level table: it sets
                // RunningPhase and opens the level through the table.
                if (c.count < 0 || c.count >= kLevelCount)
                    return failAt(c, "there is no level " + std::to_string(c.count) + " (0 to 12)");
#ifdef MW_HAVE_ENTRY_POINTS
                if (HostEntryPoints::has("level")) {
                    HostEntryPoints::call("level", std::to_string(c.count));
                    return true;
                }
#endif
                return failAt(c, "not available: this build has no level table");
            case Kind::Shot: {
                std::string path = absolute(c.text);
                Director* d = Director::getInstance();
                d->drawScene();
                if (!ensureParent(path) || !d->getRenderer()->saveFrame(path))
                    return failAt(c, "cannot save the frame to " + path);
                return true;
            }
            case Kind::Tree: {
                std::string path = absolute(c.text);
                std::string json = dumpNodeTree(Director::getInstance()->getRunningScene());
                std::ofstream out;
                if (ensureParent(path)) out.open(path, std::ios::binary | std::ios::trunc);
                if (!out || !(out << json) || !(out.flush()))
                    return failAt(c, "cannot write the tree to " + path);
                return true;
            }
        }
        return failAt(c, "unknown command");
    }

    const Options& _options;
    std::string _assets;
};

}  // namespace

int runHeadless(const Options& options) { return Runner(options).run(); }

}  // namespace sim
