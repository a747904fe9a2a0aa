// The view the game draws into and receives input from. Headless runs and the
// desktop runner queue input here from any thread; the director hands it to
// the event dispatcher at the start of the next frame. View coordinates are
// frame pixels with the origin at the top left.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "core/EventListener.h"

namespace plat {

class Touch;
class EventDispatcher;

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH, UNKNOWN };

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class GLView : public Ref {
public:
    // A view with a 1024 x 768 frame.
    static GLView* create(const std::string& name);
    static GLView* createWithRect(const std::string& name, const Rect& rect);

    const std::string& getViewName() const { return _name; }

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size (the frame size until a design resolution is set).
    const Size& getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Part of the design canvas that is visible in the frame.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Frame rectangle that the design canvas is mapped to (x, y from the top left).
    const Rect& getViewPortRect() const { return _viewPort; }

    // View point (frame pixels, origin top-left) to design point (origin
    // lower-left) and back.
    Vec2 viewToDesign(const Vec2& viewPoint) const;
    Vec2 designToView(const Vec2& designPoint) const;

    // While off (the default) only the first finger down is delivered; other
    // fingers are ignored until it lifts.
    void setMultipleTouchEnabled(bool on);
    bool isMultipleTouchEnabled() const;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // ---- input injection (thread-safe, handled at the start of the next frame)
    void queueTouchBegin(int id, float x, float y);
    void queueTouchMove(int id, float x, float y);
    void queueTouchEnd(int id, float x, float y);
    void queueTouchCancel(int id, float x, float y);
    void queueKeyPressed(EventKeyboard::KeyCode key);
    void queueKeyReleased(EventKeyboard::KeyCode key);

    // Delivers everything queued so far to the dispatcher. Touch events of the
    // same kind that follow each other form one batch (all moving touches
    // arrive in one event) unless a finger repeats.
    void processQueuedInput(EventDispatcher* dispatcher);
    // Fingers down now.
    size_t getActiveTouchCount() const { return _touches.size(); }
    // Ends every finger down with a cancel (e.g. when the app goes to the background).
    void cancelAllTouches(EventDispatcher* dispatcher);

    bool isOpenGLReady() const { return true; }
    void end() {}
    void swapBuffers() {}
    void pollEvents() {}

    ~GLView() override;

protected:
    explicit GLView(const std::string& name);
    void updateScale();

    struct Input {
        enum Kind { BEGIN, MOVE, END, CANCEL, KEY_DOWN, KEY_UP } kind;
        int id;
        float x, y;
        EventKeyboard::KeyCode key;
    };
    void deliverBatch(EventDispatcher* d, Input::Kind kind, const std::vector<Input>& batch);

    std::string _name;
    Size _frameSize{1024, 768};
    Size _designSize{1024, 768};
    bool _designSet = false;
    ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1, _scaleY = 1;
    Rect _viewPort{0, 0, 1024, 768};

    mutable std::mutex _mutex;
    bool _multiTouch = false;
    std::vector<Input> _queue;
    std::map<int, Touch*> _touches;  // fingers down, retained
};

}  // namespace plat
