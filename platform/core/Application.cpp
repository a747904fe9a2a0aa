/*
 * Holds the current delegate and turns the host's calls into its callbacks. A launch readies the
 * view and the clock before the launch callback, and the _background flag lets the two enter calls
 * take effect only in alternation, so a repeated call does nothing.
 */
#include "core/Application.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

namespace plat {

namespace {
Application* s_instance = nullptr;
}

Application::Application() {
    if (s_instance) logAssert("Application: a delegate exists already; the newest one is used");
    s_instance = this;
}

Application::~Application() {
    // An older delegate destroyed after a newer one registered must leave the newer one's pointer
    // in place.
    if (s_instance == this) s_instance = nullptr;
}

Application* Application::getInstance() { return s_instance; }

bool Application::launch() {
    initGLContextAttrs();
    Director* d = Director::getInstance();
    if (!d->getOpenGLView()) d->setOpenGLView(GLView::create("Maplewhisk"));
    d->markLaunch();
    return applicationDidFinishLaunching();
}

void Application::enterBackground() {
    if (_background) return;
    _background = true;
    Director* d = Director::getInstance();
    // Fingers down when the app leaves are cancelled.
    if (GLView* v = d->getOpenGLView()) v->cancelAllTouches(d->getEventDispatcher());
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!_background) return;
    _background = false;
    applicationWillEnterForeground();
}

}  // namespace plat
