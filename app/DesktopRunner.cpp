/*
 * Runs the game in a real window. runDesktop() reads the script and prepares the host before it
 * opens anything, then sets up window, sound and view, launches the game and enters the frame
 * loop. Each round feeds in the script steps that are due, pumps the window's events, runs one
 * main loop, shows the result and sleeps until the next frame is due. Once the view is set up,
 * every way out goes through the shutdown lambda.
 */
#include "DesktopRunner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "audio/SimpleAudioEngine.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "base/UserDefault.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "desktop/DesktopWindow.h"
#include "desktop/SdlAudioBackend.h"
#include "draw/Renderer.h"
#include "HostStart.h"
#include "ScriptActions.h"

namespace sim {

using namespace plat;

namespace {

// A variable that is set but empty counts as missing. With only HOME=/home/u the result is
// /home/u/.local/share/maplewhisk.
std::string defaultData() {
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.local/share";
    else
        base = "/tmp";
    return base + "/maplewhisk";
}

// Script input as the events a user would cause, so it takes the same way
// into the game as real input.
class WindowInput : public ScriptInput {
public:
    // Keeps a reference and a plain pointer and owns neither; both have to outlive this object.
    WindowInput(DesktopWindow& window, GLView* view) : _window(window), _view(view) {}
    void touch(ScriptStep::Phase phase, int id, double x, double y) override {
        // Window units are the 1024 x 768 window's pixels, origin lower left.
        Size frame = _view->getFrameSize();
        float px = static_cast<float>(x * frame.width / 1024.0);
        // Script y grows upwards and window y downwards, hence the flip. In a frame 1536 high, y =
        // 192 becomes (768 - 192) * 2 = 1152.
        float py = static_cast<float>((768.0 - y) * frame.height / 768.0);
        int kind = phase == ScriptStep::Phase::Down ? 0 : phase == ScriptStep::Phase::Move ? 1 : 2;
        _window.injectTouch(kind, id, px, py);
    }
    void backKey() override {
        // Press and release go in as a pair, because the screens act on the release.
        _window.injectKey(true, false);
        _window.injectKey(false, false);
    }
    void focus(bool foreground) override { _window.injectFocus(foreground); }
    bool saveFrame(const std::string& path) override {
        Director* d = Director::getInstance();
        // Draws afresh, so the saved picture shows the state at this step and not the last frame
        // presented. The loop's frame counter does not move.
        d->drawScene();
        return _window.present(*d->getRenderer(), path);
    }

private:
    DesktopWindow& _window;
    GLView* _view;
};

// Returns the exit code 1, so that a caller can report and leave in one statement.
int fail(const std::string& what) {
    std::fprintf(stderr, "maplewhisk: %s\n", what.c_str());
    Trace::get().flush();
    return 1;
}

}  // namespace

int runDesktop(const Options& o) {
    ScriptPlan plan;
    std::string error;
    bool scripted = !o.script.empty();
    // Read first, so an unusable script ends the run before a folder is made or a window appears.
    if (scripted && !loadScript(o.script, plan, error)) return fail(error);

    std::string assets;
    if (!prepareHost(o, o.data.empty() ? defaultData() : o.data, o.trace, assets, error)) return fail(error);

    if (SDL_Init(SDL_INIT_EVENTS) != 0) return fail(std::string("SDL: ") + SDL_GetError());
    DesktopWindow window;
    if (!window.open("Maplewhisk", o.width, o.height)) {
        SDL_Quit();
        return fail("cannot open a window (is there a display?)");
    }
    // Sound is optional: if no backend opens, the engine keeps the one it has and the run goes on.
    if (auto audio = SdlAudioBackend::open()) SimpleAudioEngine::getInstance()->setBackend(std::move(audio));
    log("desktop: sound through the %s backend", SimpleAudioEngine::getInstance()->getBackend()->name());

    Director* director = Director::getInstance();
    GLView* view = GLView::create("Maplewhisk");
    // Takes the size the window really has, which need not be the one asked for. WindowInput
    // scales script positions by this frame size.
    view->setFrameSize(float(window.width()), float(window.height()));
    view->setMultipleTouchEnabled(o.multitouch);
    director->setOpenGLView(view);
    director->setDrawEveryFrame(true);

    // The order matters: settings are written first, the sound backend and view are let go while
    // SDL is still up, and SDL_Quit() comes last.
    auto shutdown = [&](int rc) {
        UserDefault::getInstance()->flush();
        SimpleAudioEngine::getInstance()->setBackend(nullptr);
        director->setOpenGLView(nullptr);
        window.close();
        Trace::get().flush();
        SDL_Quit();
        return rc;
    };
    // The view has to be attached by now, since a delegate asks the director for it while
    // launching.
    if (!launchGame(o, assets, error)) {
        fail(error);
        return shutdown(1);
    }
    Application* app = Application::getInstance();

    WindowInput input(window, view);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto next = start;
    int64_t frame = 0;
    size_t nextStep = 0;
    for (;;) {
        // The steps due before this frame; their events are pumped below.
        for (; nextStep < plan.steps.size() && plan.steps[nextStep].frame <= frame; ++nextStep) {
            if (!performStep(plan.steps[nextStep], input, o.script, error)) {
                fail(error);
                return shutdown(1);
            }
        }
        // Both conditions are needed: with the last step at frame 90 and plan.frames at 120, the
        // run goes on to frame 120.
        bool scriptDone = scripted && nextStep == plan.steps.size() && frame >= plan.frames;
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // A limit of 0 seconds means no limit.
        if (scriptDone || (o.seconds > 0 && elapsed >= o.seconds)) break;
        if (!window.pumpEvents(view, app)) break;
        director->mainLoop();
        ++frame;
        window.present(*director->getRenderer());
        // The real clock: one frame per interval; a late frame is not made up.
        double interval = director->getAnimationInterval();
        // Written as !(interval > 0) so that NaN is caught too. Values above one second also fall
        // back to 1/60.
        if (!(interval > 0) || interval > 1) interval = 1.0 / 60;
        // Counted from the previous due time and not from now, so small oversleeps do not add up.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        auto now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    }
    int rc = 0;
    // Also reached when the window was closed or the time ran out. A failed save changes the exit
    // code, but the shutdown still runs in full.
    if (!o.screenshot.empty()) {
        std::string path = absolutePath(o.screenshot);
        if (!ensureParent(path) || !window.present(*director->getRenderer(), path)) rc = fail("cannot save the window to " + path);
    }
    return shutdown(rc);
}

}  // namespace sim
