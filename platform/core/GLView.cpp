/*
 * Maps a design canvas onto the frame and turns queued input into touch and key events. A change
 * of frame or design size recomputes the scale and viewport that the point conversions read. The
 * queue functions append under the mutex; processQueuedInput takes the whole queue in one swap and
 * dispatches it on the calling thread. The map of fingers down is not guarded by the mutex, so
 * processing and cancelling belong on one thread. A finger enters the map when its begin is
 * accepted and leaves once its end or cancel has been dispatched.
 */
#include "core/GLView.h"

#include <algorithm>

#include "core/EventDispatcher.h"
#include "core/Touch.h"

namespace plat {

namespace {
GLContextAttrs s_contextAttrs;
}

GLView::GLView(const std::string& name) : _name(name) {}

GLView::~GLView() {
    // The map owns the reference that came from new in processQueuedInput. Fingers still down are
    // given back here without a cancel event.
    for (auto& [id, t] : _touches) t->release();
    _touches.clear();
}

GLView* GLView::create(const std::string& name) {
    auto* v = new GLView(name);
    v->autorelease();
    return v;
}

GLView* GLView::createWithRect(const std::string& name, const Rect& rect) {
    GLView* v = create(name);
    v->setFrameSize(rect.size.width, rect.size.height);
    return v;
}

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // the previous design size and policy then stay in force.
    if (!(width > 0) || !(height > 0)) return;
    _designSize = Size(width, height);
    _designSet = true;
    _policy = policy;
    updateScale();
}

const Size& GLView::getDesignResolutionSize() const { return _designSet ? _designSize : _frameSize; }

void GLView::updateScale() {
    const Size& design = getDesignResolutionSize();
    // An empty frame or design would give zero or infinite scales, and viewToDesign divides by
    // them, so the scales fall back to 1.
    if (!(design.width > 0) || !(design.height > 0) || !(_frameSize.width > 0) || !(_frameSize.height > 0)) {
        _scaleX = _scaleY = 1;
        _viewPort = Rect(0, 0, _frameSize.width, _frameSize.height);
        return;
    }
    // Example: a 960 x 640 design in a 1024 x 768 frame gives sx = 1.067 and sy = 1.2. SHOW_ALL
    // takes 1.067, so the viewport is 1024 x 682.7 with 42.7 pixels free above and below.
    // NO_BORDER takes 1.2, so it is 1152 x 768 and starts at x = -64, cut off on both sides.
    float sx = _frameSize.width / design.width;
    float sy = _frameSize.height / design.height;
    // Until a design size is set the frame size stands in for it, and both scales come out as 1.
    switch (_designSet ? _policy : ResolutionPolicy::EXACT_FIT) {
        case ResolutionPolicy::NO_BORDER: sx = sy = std::max(sx, sy); break;
        case ResolutionPolicy::SHOW_ALL: sx = sy = std::min(sx, sy); break;
        case ResolutionPolicy::FIXED_HEIGHT: sx = sy; break;
        case ResolutionPolicy::FIXED_WIDTH: sy = sx; break;
        default: break;
    }
    _scaleX = sx;
    _scaleY = sy;
    float w = design.width * sx, h = design.height * sy;
    _viewPort = Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
}

Size GLView::getVisibleSize() const {
    const Size& design = getDesignResolutionSize();
    // NO_BORDER can push part of the canvas outside the frame. In the 960 x 640 example, 1024 /
    // 1.2 = 853.3 units of the width are visible and the full 640 of the height.
    if (_policy == ResolutionPolicy::NO_BORDER && _scaleX > 0 && _scaleY > 0)
        return Size(std::min(design.width, _frameSize.width / _scaleX),
                    std::min(design.height, _frameSize.height / _scaleY));
    return design;
}

Vec2 GLView::getVisibleOrigin() const {
    const Size& design = getDesignResolutionSize();
    Size vis = getVisibleSize();
    // The viewport is centred, so the hidden part is split evenly between both sides: (960 -
    // 853.3) / 2 = 53.3 in the same example.
    return Vec2((design.width - vis.width) / 2, (design.height - vis.height) / 2);
}

Vec2 GLView::viewToDesign(const Vec2& p) const {
    const Size& design = getDesignResolutionSize();
    // Removes the viewport offset, then the scale, and flips y last, in design units. designToView
    // undoes these steps in reverse, so the two must change together.
    float x = (p.x - _viewPort.origin.x) / _scaleX;
    float y = (p.y - _viewPort.origin.y) / _scaleY;
    return Vec2(x, design.height - y);
}

Vec2 GLView::designToView(const Vec2& p) const {
    const Size& design = getDesignResolutionSize();
    return Vec2(p.x * _scaleX + _viewPort.origin.x, (design.height - p.y) * _scaleY + _viewPort.origin.y);
}

void GLView::setMultipleTouchEnabled(bool on) {
    std::lock_guard<std::mutex> lock(_mutex);
    _multiTouch = on;
}

bool GLView::isMultipleTouchEnabled() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _multiTouch;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { s_contextAttrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return s_contextAttrs; }

// ---- input queue -------------------------------------------------------------

void GLView::queueTouchBegin(int id, float x, float y) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Only recorded here, in view pixels. Whether the finger counts is decided in
    // processQueuedInput, when the state of the earlier fingers is known.
    _queue.push_back({Input::BEGIN, id, x, y, EventKeyboard::KeyCode::KEY_NONE});
}

void GLView::queueTouchMove(int id, float x, float y) {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back({Input::MOVE, id, x, y, EventKeyboard::KeyCode::KEY_NONE});
}

void GLView::queueTouchEnd(int id, float x, float y) {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back({Input::END, id, x, y, EventKeyboard::KeyCode::KEY_NONE});
}

void GLView::queueTouchCancel(int id, float x, float y) {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back({Input::CANCEL, id, x, y, EventKeyboard::KeyCode::KEY_NONE});
}

void GLView::queueKeyPressed(EventKeyboard::KeyCode key) {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back({Input::KEY_DOWN, 0, 0, 0, key});
}

void GLView::queueKeyReleased(EventKeyboard::KeyCode key) {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back({Input::KEY_UP, 0, 0, 0, key});
}

void GLView::processQueuedInput(EventDispatcher* dispatcher) {
    std::vector<Input> queue;
    bool multi;
    {
        // The lock covers only the swap, so a listener may queue more input from its callback
        // without a deadlock; that input waits for the next call.
        std::lock_guard<std::mutex> lock(_mutex);
        queue.swap(_queue);
        multi = _multiTouch;
    }
    std::vector<Input> batch;
    Input::Kind batchKind = Input::BEGIN;
    auto flush = [&]() {
        if (!batch.empty()) deliverBatch(dispatcher, batchKind, batch);
        batch.clear();
    };
    for (const Input& in : queue) {
        if (in.kind == Input::KEY_DOWN || in.kind == Input::KEY_UP) {
            // Pending touches go out before the key, which keeps keys and touches in the order
            // they were queued.
            flush();
            if (dispatcher) {
                EventKeyboard ev(in.key, in.kind == Input::KEY_DOWN);
                dispatcher->dispatchEvent(&ev);
            }
            continue;
        }
        bool repeat = false;
        // MOVE 1, MOVE 2, MOVE 1 becomes two events, {1, 2} and then {1}. In a single batch the
        // second position of finger 1 would overwrite the first.
        for (const Input& b : batch) repeat = repeat || b.id == in.id;
        // Must come before the map is consulted: delivering an END takes the finger out of the
        // map, so an END 1 followed by BEGIN 1 in the same queue starts a new touch.
        if (!batch.empty() && (batchKind != in.kind || repeat)) flush();
        // Only fingers that are delivered get into a batch.
        if (in.kind == Input::BEGIN) {
            if (_touches.count(in.id)) continue;        // already down
            if (!multi && !_touches.empty()) continue;  // multi-touch off: first finger only
        } else if (!_touches.count(in.id)) {
            continue;  // a finger that was never delivered
        }
        batchKind = in.kind;
        batch.push_back(in);
        if (in.kind == Input::BEGIN) {
            // Registered at once so that later events of this frame find it.
            auto* t = new Touch();
            // The start position is set here, which is why deliverBatch does not move touches of a
            // BEGIN batch.
            t->setTouchInfo(in.id, in.x, in.y);
            _touches[in.id] = t;
        }
    }
    flush();
}

void GLView::deliverBatch(EventDispatcher* d, Input::Kind kind, const std::vector<Input>& batch) {
    std::vector<Touch*> touches;
    for (const Input& in : batch) {
        auto it = _touches.find(in.id);
        if (it == _touches.end()) continue;
        Touch* t = it->second;
        if (kind != Input::BEGIN) t->moveTo(in.x, in.y);
        touches.push_back(t);
    }
    if (touches.empty()) return;
    // Held across the dispatch because a listener may call cancelAllTouches, which drops the map's
    // reference while the event still points at the touch.
    for (Touch* t : touches) t->retain();
    // Without a dispatcher no event is sent, but positions and the set of fingers down are still
    // updated.
    if (d) {
        EventTouch ev;
        switch (kind) {
            case Input::BEGIN: ev.setEventCode(EventTouch::EventCode::BEGAN); break;
            case Input::MOVE: ev.setEventCode(EventTouch::EventCode::MOVED); break;
            case Input::END: ev.setEventCode(EventTouch::EventCode::ENDED); break;
            default: ev.setEventCode(EventTouch::EventCode::CANCELLED); break;
        }
        ev.setTouches(touches);
        d->dispatchEvent(&ev);
    }
    if (kind == Input::END || kind == Input::CANCEL) {
        for (Touch* t : touches) {
            auto it = _touches.find(t->getID());
            // A nested cancel during the dispatch may already have removed this entry, so the
            // map's reference is released only if the entry is still this same touch.
            if (it != _touches.end() && it->second == t) {
                _touches.erase(it);
                t->release();
            }
        }
    }
    for (Touch* t : touches) t->release();
}

void GLView::cancelAllTouches(EventDispatcher* dispatcher) {
    std::vector<Input> batch;
    // Collected first because delivery erases from the map being walked. Input still waiting in
    // the queue is left there.
    for (auto& [id, t] : _touches) {
        Vec2 p = t->getLocationInView();
        batch.push_back({Input::CANCEL, id, p.x, p.y, EventKeyboard::KeyCode::KEY_NONE});
    }
    if (!batch.empty()) deliverBatch(dispatcher, Input::CANCEL, batch);
}

}  // namespace plat
