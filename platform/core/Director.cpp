/*
 * Runs the frame and carries scenes from request to switch. The request methods change the stack
 * at once but only note the incoming scene in _nextScene; mainLoop later lets setNextScene make it
 * the running one, after the scheduler has finished its update. The stack and _runningScene hold
 * separate references, while _nextScene relies on the stack's. Ending works the same way: a flag
 * is set, and the next mainLoop purges before doing other work.
 */
#include "core/Director.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Ref.h"
#include "base/Trace.h"
#include "core/ActionManager.h"
#include "core/EventDispatcher.h"
#include "core/FrameDrawer.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "core/Transition.h"

namespace plat {

Director* Director::getInstance() {
    // Lives for the whole process (nodes reach it from their destructors).
    static Director* instance = new Director();
    return instance;
}

// The factory is read once, here, so a drawing module has to call setFactory before the first
// getInstance. _renderer is built from _frames, which works because the class declares _frames
// first.
Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()),
      _frames(FrameDrawer::factory() ? FrameDrawer::factory()() : nullptr),
      _renderer(_frames ? _frames->renderer() : nullptr) {
    // mainLoop updates only the scheduler, so actions get their frame steps through this link.
    _scheduler->setActionManager(_actionManager);
}

namespace {
// Constant-initialised, so a factory set from another file's static initialiser is not
// overwritten.
FrameDrawer::Factory s_frameDrawerFactory = nullptr;
}

void FrameDrawer::setFactory(Factory factory) { s_frameDrawerFactory = factory; }
FrameDrawer::Factory FrameDrawer::factory() { return s_frameDrawerFactory; }

// ---- scenes --------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logAssert("the scene should not be null");
        return;
    }
    if (_runningScene || !_sceneStack.empty()) {
        logAssert("runWithScene: a scene is running already; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        logAssert("the scene should not be null");
        return;
    }
    // The covered scene stays on the stack for a later pop, so the switch must exit it without
    // cleaning it up.
    _sendCleanupToScene = false;
    scene->retain();
    _sceneStack.push_back(scene);
    _nextScene = scene;
    if (_sceneChangeHook) _sceneChangeHook(SceneChange::PUSH, _runningScene, scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logAssert("the scene should not be null");
        return;
    }
    if (!_runningScene && _sceneStack.empty()) {
        runWithScene(scene);
        return;
    }
    // Going on would drop and clean up the very scene that is about to run.
    if (scene == _nextScene) return;
    // This becomes the stack's reference. It is taken before old->release() below, so a scene that
    // is already the top survives being replaced by itself.
    scene->retain();
    if (_nextScene) {
        // The pending scene is dropped: the last request of a frame wins.
        Scene* dropped = _nextScene;
        _nextScene = nullptr;
        // After a push and a pop in one frame the pending scene is the running one; it is left
        // alone here because setNextScene will exit it.
        if (dropped != _runningScene) {
            // A scene that a finished transition already let in is running before it becomes
            // _runningScene, so it needs its exit calls here.
            if (dropped->isRunning()) {
                dropped->onExitTransitionDidStart();
                dropped->onExit();
            }
            dropped->cleanup();
        }
    }
    _sendCleanupToScene = true;
    if (_sceneStack.empty()) {
        _sceneStack.push_back(scene);
    } else {
        // Only the top changes: [A, B] becomes [A, C]. If B is the running scene, the reference
        // held for _runningScene keeps it alive until the switch.
        Scene* old = _sceneStack.back();
        _sceneStack.back() = scene;
        old->release();
    }
    _nextScene = scene;
    if (_sceneChangeHook) _sceneChangeHook(SceneChange::REPLACE, _runningScene, scene);
}

void Director::popScene() {
    if (_sceneStack.empty()) {
        logAssert("popScene: no scene to pop");
        return;
    }
    Scene* top = _sceneStack.back();
    _sceneStack.pop_back();
    if (_nextScene == top) _nextScene = nullptr;
    // A scene that was pushed but never became the running one will not pass through setNextScene
    // as the outgoing scene, so it is cleaned up before its release.
    if (top != _runningScene) {
        if (top->isRunning()) {
            top->onExitTransitionDidStart();
            top->onExit();
        }
        top->cleanup();
    }
    top->release();
    // Popping the last scene leaves nothing to switch to; the running scene goes on until the
    // purge in the next mainLoop.
    if (_sceneStack.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    _nextScene = _sceneStack.back();
    if (_sceneChangeHook) _sceneChangeHook(SceneChange::POP, _runningScene, _nextScene);
}

void Director::popToRootScene() {
    while (_sceneStack.size() > 1) popScene();
}

// Needs a non-null _nextScene, which mainLoop checks before calling.
void Director::setNextScene() {
    Scene* outgoing = _runningScene;
    Scene* incoming = _nextScene;
    _nextScene = nullptr;
    auto* runningTransition = dynamic_cast<TransitionScene*>(outgoing);
    const bool newIsTransition = dynamic_cast<TransitionScene*>(incoming) != nullptr;

    // The director's next scene stays visible to the exit callbacks (a
    // transition asks whether its incoming scene is the one that stays).
    _nextScene = incoming;
    // When the incoming scene is a transition, the outgoing one gets no exit or cleanup here, only
    // the release below.
    if (!newIsTransition && outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        if (_sendCleanupToScene) outgoing->cleanup();
    }
    // Cleared before the enter callbacks, so a request made by them stays pending for the next
    // frame.
    _nextScene = nullptr;

    incoming->retain();
    _runningScene = incoming;
    // A transition that ends has already let its incoming scene enter.
    const bool alreadyEntered = runningTransition && runningTransition->getInScene() == incoming;
    if (!alreadyEntered && !incoming->isRunning()) {
        incoming->onEnter();
        incoming->onEnterTransitionDidFinish();
    }
    // May delete the old scene, so it follows the last use of outgoing and runningTransition.
    if (outgoing) outgoing->release();
    traceScene();
}

void Director::traceScene() {
    if (!_runningScene) return;
    std::string name;
    if (dynamic_cast<TransitionScene*>(_runningScene)) {
        name = _runningScene->getDescription();
    } else {
        // The first child added (the scene's layer), whatever its z.
        const Node* first = nullptr;
        for (const Node* c : _runningScene->getChildren())
            if (!first || c->getOrderOfArrival() < first->getOrderOfArrival()) first = c;
        name = first ? first->getDescription() : _runningScene->getDescription();
    }
    Trace::get().event("scene").str("name", name);
}

void Director::purge() {
    _purgeRequested = false;
    Scene* running = _runningScene;
    // Cleared before the callbacks, so exit code that asks the director finds no running or
    // pending scene.
    _runningScene = nullptr;
    _nextScene = nullptr;
    if (running) {
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    std::vector<Scene*> stack;
    // Emptying the member first keeps the loop valid even if a cleanup changes the scene stack.
    stack.swap(_sceneStack);
    for (Scene* s : stack) {
        // The running scene was cleaned up above; here it loses only its stack reference, and its
        // other one goes last.
        if (s != running) s->cleanup();
        s->release();
    }
    if (running) running->release();
}

void Director::reset() {
    // Comes first because exit and cleanup callbacks may still schedule work or add listeners,
    // which the following calls then drop. The view, the animation interval and the stats switch
    // keep their values.
    purge();
    _scheduler->unscheduleAll();
    _scheduler->discardFunctionsInMainThread();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    _eventDispatcher->setEnabled(true);
    _sceneChangeHook = nullptr;
    _paused = false;
    _drawEveryFrame = false;
    _drawRequested = false;
    _totalFrames = 0;
    _launchFrame = 0;
    AutoreleasePool::getInstance().clear();
    Trace::get().setClock(0, 0);
}

// ---- window ----------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    if (view == _view) return;
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
}

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size(1024, 768); }

Size Director::getWinSizeInPixels() const { return _view ? _view->getFrameSize() : Size(1024, 768); }

Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : getWinSize(); }

Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2(); }

Vec2 Director::convertToGL(const Vec2& p) const {
    if (_view) return _view->viewToDesign(p);
    // Without a view only y is flipped: at height 768, 100 becomes 668, and the same formula in
    // convertToUI turns it back.
    return Vec2(p.x, getWinSize().height - p.y);
}

Vec2 Director::convertToUI(const Vec2& p) const {
    if (_view) return _view->designToView(p);
    return Vec2(p.x, getWinSize().height - p.y);
}

// ---- frame ---------------------------------------------------------------------------

void Director::pause() { _paused = true; }
void Director::resume() { _paused = false; }

double Director::getElapsedTime() const {
    // Launched at frame 120, frame 150 reads 0.5 s. Dividing a frame count avoids the rounding
    // that summing steps would build up, and _launchFrame never exceeds _totalFrames, so the
    // unsigned difference cannot wrap.
    return static_cast<double>(_totalFrames - _launchFrame) / 60.0;
}

void Director::markLaunch() {
    _launchFrame = _totalFrames;
    Trace::get().setClock(0, _totalFrames);
}

void Director::runOnMainThread(std::function<void()> fn) { _scheduler->performFunctionInMainThread(std::move(fn)); }

void Director::mainLoop() {
    ++_totalFrames;
    Trace::get().setClock(getElapsedTime(), _totalFrames);
    if (_purgeRequested) purge();

    // (1) main-thread tasks and input
    _scheduler->runFunctionsInMainThread();
    if (_view) _view->processQueuedInput(_eventDispatcher);
    // (2) actions, updates, timers
    if (!_paused) _scheduler->update(kFrameTime);
    // (3) the pending scene switch
    if (_nextScene) setNextScene();
    // (4) drawing
    if (_drawEveryFrame || _drawRequested) {
        // Reset before drawing, so a request made while drawing counts for the next frame.
        _drawRequested = false;
        drawScene();
    }
    // (5) objects autoreleased during the frame
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene() {
    if (!_frames) return;
    Size s = getWinSize();
    // The scene can be null, as in a frame that began with a purge.
    _frames->drawFrame(_runningScene, static_cast<int>(s.width), static_cast<int>(s.height));
}

}  // namespace plat
