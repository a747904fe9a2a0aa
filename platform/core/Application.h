// The application delegate base. The game derives its delegate from it; the
// host (simulator, desktop runner, Android start file) drives it through
// launch / enterBackground / enterForeground.
#pragma once

#include "core/GLView.h"

namespace plat {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one delegate (registered by its constructor), or null.
    static Application* getInstance();

    // Asks for the surface attributes (GLView::setGLContextAttrs).
    virtual void initGLContextAttrs() {}
    // The launch callback; false means the start failed.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Drivers: context attributes, a GL view if the director has none, the
    // launch mark of the clock, then the launch callback.
    bool launch();
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return _background; }

private:
    bool _background = false;
};

}  // namespace plat

// Defined by the program (the game's start file): creates the delegate.
void appStartHook();
