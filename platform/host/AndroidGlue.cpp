/*
 * Turns host events into calls on the director, its GL view and the application. Frames, pauses
 * and resumes are dropped until surfaceCreated has set g_started, while touches and the back key
 * need only a GL view.
 */
#include "host/AndroidGlue.h"

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/EventListener.h"
#include "core/GLView.h"

namespace plat::AndroidGlue {

namespace {
bool g_started = false;

GLView* view() { return Director::getInstance()->getOpenGLView(); }
}  // namespace

void setWritablePath(const std::string& path) {
    if (path.empty()) return;
    FileUtils::getInstance()->setWritablePath(path);
    // The path is read back from FileUtils, so the settings store uses the same form of it as the
    // rest of the file code.
    UserDefault::setFilePath(FileUtils::getInstance()->getWritablePath());
}

void surfaceCreated(int width, int height, void (*startHook)()) {
    Director* d = Director::getInstance();
    if (!d->getOpenGLView()) d->setOpenGLView(GLView::create("Maplewhisk"));
    // The size is set before the start hook and launch, so the game can lay itself out for the
    // real surface.
    if (width > 0 && height > 0) view()->setFrameSize(float(width), float(height));
    if (g_started) return;  // a new surface after a pause: the game goes on
    // Set before the hook and launch run, so a later surface does not repeat them, even when
    // launch returned false.
    g_started = true;
    d->setDrawEveryFrame(true);
    if (startHook) startHook();
    if (Application* app = Application::getInstance()) {
        if (!app->launch()) log("the game did not start");
    } else {
        log("no application delegate after the start hook");
    }
}

void surfaceChanged(int width, int height) {
    // An empty size is ignored and the view keeps its last one.
    if (GLView* v = view(); v && width > 0 && height > 0) v->setFrameSize(float(width), float(height));
}

void drawFrame() {
    if (g_started) Director::getInstance()->mainLoop();
}

void touchBegin(int id, float x, float y) {
    if (GLView* v = view()) v->queueTouchBegin(id, x, y);
}
void touchMove(int id, float x, float y) {
    if (GLView* v = view()) v->queueTouchMove(id, x, y);
}
void touchEnd(int id, float x, float y) {
    if (GLView* v = view()) v->queueTouchEnd(id, x, y);
}
void touchCancel(int id, float x, float y) {
    if (GLView* v = view()) v->queueTouchCancel(id, x, y);
}

// Escape is queued as the back key too. False, for other keys or while there is no view, tells the
// host that the key was not taken.
bool keyEvent(int androidKeyCode, bool pressed) {
    constexpr int KEYCODE_BACK = 4, KEYCODE_ESCAPE = 111;
    if (androidKeyCode != KEYCODE_BACK && androidKeyCode != KEYCODE_ESCAPE) return false;
    GLView* v = view();
    if (!v) return false;
    if (pressed)
        v->queueKeyPressed(EventKeyboard::KeyCode::KEY_BACK);
    else
        v->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
    return true;
}

void pause() {
    if (Application* app = Application::getInstance(); app && g_started) app->enterBackground();
}

void resume() {
    if (Application* app = Application::getInstance(); app && g_started) app->enterForeground();
}

bool isStarted() { return g_started; }

}  // namespace plat::AndroidGlue
