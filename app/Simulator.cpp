/*
 * Plays a script against the game without a window and returns the process exit code. runHeadless
 * loads the plan, settles the data folder, trace path and assets, starts the game, then passes
 * through the director's main loop, performing each step when its frame is reached. Steps act on
 * the game through HeadlessInput. A failure at any stage fills the shared error string and ends
 * the run through fail().
 */
#include "Simulator.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "base/Trace.h"
#include "base/UserDefault.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/EventListener.h"
#include "core/GLView.h"
#include "draw/Renderer.h"
#include "HostStart.h"
#include "ScriptActions.h"

namespace sim {

namespace fs = std::filesystem;
using namespace plat;
using Phase = ScriptStep::Phase;

namespace {

// Input straight into the view's queue, as the host's touch callbacks put it;
// the frame is the compositor's.
class HeadlessInput : public ScriptInput {
public:
    // Flips y against the current frame height: with the 768-high frame set in runHeadless, a
    // script y of 700 is queued as 68. The trace keeps the script's own x and y.
    void touch(Phase phase, int id, double x, double y) override {
        GLView* view = Director::getInstance()->getOpenGLView();
        // Window units (origin lower left) to view pixels (origin top left).
        float vx = static_cast<float>(x), vy = static_cast<float>(view->getFrameSize().height - y);
        const char* kind = phase == Phase::Down ? "down" : phase == Phase::Move ? "move" : "up";
        Trace::get().event("input").str("kind", kind).num("x", x).num("y", y).integer("id", id);
        if (phase == Phase::Down)
            view->queueTouchBegin(id, vx, vy);
        else if (phase == Phase::Move)
            view->queueTouchMove(id, vx, vy);
        else
            view->queueTouchEnd(id, vx, vy);
    }
    void backKey() override {
        GLView* view = Director::getInstance()->getOpenGLView();
        Trace::get().event("input").str("kind", "back");
        view->queueKeyPressed(EventKeyboard::KeyCode::KEY_BACK);
        view->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
    }
    // Unlike touches and the back key, this calls the Application directly instead of queuing on
    // the view.
    void focus(bool foreground) override {
        Trace::get().event("input").str("kind", foreground ? "foreground" : "background");
        if (foreground)
            Application::getInstance()->enterForeground();
        else
            Application::getInstance()->enterBackground();
    }
    bool saveFrame(const std::string& path) override {
        Director* d = Director::getInstance();
        // runHeadless turns off drawing on every frame, so the scene is drawn here first;
        // otherwise the saved picture could be an older one.
        d->drawScene();
        return d->getRenderer()->saveFrame(path);
    }
};

int fail(const std::string& what) {
    std::fprintf(stderr, "maplewhisk: %s\n", what.c_str());
    Trace::get().flush();
    return 1;
}

std::string freshDataFolder(std::string& error) {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    std::string tmpl = (tmp / "maplewhisk-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the six X characters, so it needs
    // the string's own writable buffer.
    if (!::mkdtemp(tmpl.data())) {
        error = "cannot make a temporary data folder";
        return "";
    }
    return tmpl;
}

}  // namespace

int runHeadless(const Options& options) {
    ScriptPlan plan;
    std::string error;
    if (!loadScript(options.script, plan, error)) return fail(error);

    std::string data = options.data;
    // The folder is made only when no data option was given; an empty result then means failure,
    // with error already set.
    if (data.empty() && (data = freshDataFolder(error)).empty()) return fail(error);
    std::string trace = options.trace.empty() ? absolutePath(data) + "/trace.jsonl" : options.trace;
    std::string assets;
    if (!prepareHost(options, data, trace, assets, error)) return fail(error);

    // The view and the game, as the host starts them.
    Director* director = Director::getInstance();
    director->setDrawEveryFrame(false);
    GLView* view = GLView::create("Maplewhisk");
    view->setFrameSize(1024, 768);
    director->setOpenGLView(view);
    if (!launchGame(options, assets, error)) return fail(error);

    HeadlessInput input;
    int64_t frame = 0;
    // The target is an absolute frame number: steps at frames 30 and 45 run 30 passes, then 15. A
    // frame already reached runs nothing, so steps sharing a frame follow each other directly.
    auto runTo = [&](int64_t until) {
        for (; frame < until; ++frame) director->mainLoop();
    };
    for (const auto& step : plan.steps) {
        runTo(step.frame);
        if (!performStep(step, input, options.script, error)) return fail(error);
    }
    runTo(plan.frames);
    UserDefault::getInstance()->flush();
    Trace::get().flush();
    Trace::get().close();
    return 0;
}

}  // namespace sim
