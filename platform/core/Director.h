// The director: owns the scene stack, the scheduler, the action manager, the
// event dispatcher and the renderer, and runs one frame per `mainLoop` on a
// virtual clock of exactly 1/60 s a frame.
//
// Frame order: (1) main-thread tasks and the input queued since the last
// frame; (2) the scheduler (action manager, per-node update, timers) unless
// paused; (3) the pending scene switch (exit, enter, clean-up); (4) drawing,
// when drawing every frame is on or a frame was asked for; (5) the autorelease
// pool drains.
//
// Scene requests (`replaceScene`, `pushScene`, `popScene`) only set the
// pending next scene; the switch happens in step 3 of the next frame, and of
// several requests in one frame the last wins.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Types.h"

namespace plat {

class Scene;
class Node;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;
class FrameDrawer;
class GLView;

enum class SceneChange { REPLACE, PUSH, POP };

class Director {
public:
    static Director* getInstance();

    // ---- scenes ----------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // Drops every scene: the running one exits and is cleaned up at the next frame.
    void popToRootScene();
    Scene* getRunningScene() const { return _runningScene; }
    // The scene that becomes the running one at the next switch, or null.
    Scene* getNextScene() const { return _nextScene; }
    // Whether the outgoing scene is cleaned up by the coming switch.
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    size_t getSceneStackSize() const { return _sceneStack.size(); }

    // Called by replaceScene/pushScene/popScene (and runWithScene, which
    // pushes) after the director's own replacement step, with the running
    // scene (may be null) and the incoming one. The game installs its
    // replacement hook here.
    using SceneChangeHook = std::function<void(SceneChange kind, Scene* running, Scene* incoming)>;
    void setSceneChangeHook(SceneChangeHook hook) { _sceneChangeHook = std::move(hook); }

    // ---- window ------------------------------------------------------------
    // Design size (1024 x 768 under the exact-fit design resolution).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // View point (origin top-left, frame pixels) to design point and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;
    GLView* getOpenGLView() const { return _view; }
    void setOpenGLView(GLView* view);

    // ---- clock and frame ---------------------------------------------------
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    // While paused the scheduler (actions, updates, timers) does not run;
    // input, scene switches and drawing go on.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    void setDisplayStats(bool on) { _displayStats = on; }
    bool isDisplayStats() const { return _displayStats; }

    // One frame of exactly 1/60 s of virtual time.
    void mainLoop();
    // Draws the running scene into the renderer's frame now.
    void drawScene();
    // Headless runs draw only on demand; off by default.
    void setDrawEveryFrame(bool on) { _drawEveryFrame = on; }
    bool isDrawEveryFrame() const { return _drawEveryFrame; }
    // Asks for step 4 of the next frame to draw.
    void requestDraw() { _drawRequested = true; }
    // Frames run since the director was made (or reset).
    uint64_t getTotalFrames() const { return _totalFrames; }
    // Virtual seconds since the launch callback.
    double getElapsedTime() const;
    // dt handed to the scheduler each frame (1/60 s).
    float getDeltaTime() const { return kFrameTime; }
    // Marks the launch: the trace clock and getElapsedTime count from here.
    void markLaunch();

    // Thread-safe: runs fn on the main thread at the start of the next frame.
    void runOnMainThread(std::function<void()> fn);

    // ---- services ----------------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }

    // Ends the running scene and clears the stack at the next frame.
    void end() { _purgeRequested = true; }
    // Back to a fresh state at once (tests): scenes exit and are released,
    // timers, actions and listeners dropped, the clock back at 0, the
    // dispatcher on, the hook removed.
    void reset();

    static constexpr float kFrameTime = 1.0f / 60.0f;

private:
    Director();
    ~Director() = delete;
    void setNextScene();
    void purge();
    void traceScene();

    Scene* _runningScene = nullptr;  // retained
    Scene* _nextScene = nullptr;     // held by the stack
    std::vector<Scene*> _sceneStack;  // retained
    bool _sendCleanupToScene = false;
    bool _purgeRequested = false;
    SceneChangeHook _sceneChangeHook;

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    FrameDrawer* _frames;    // from the drawing module; null without one
    Renderer* _renderer;     // the drawer's
    GLView* _view = nullptr;  // retained

    double _animationInterval = 1.0 / 60.0;
    bool _paused = false;
    bool _displayStats = false;
    bool _drawEveryFrame = false;
    bool _drawRequested = false;
    uint64_t _totalFrames = 0;
    uint64_t _launchFrame = 0;
};

}  // namespace plat
