// Base of touch controls: enabled/selected/highlighted state, a swallowing
// one-by-one touch listener and targets that are told about control events.
#pragma once

#include <functional>
#include <vector>

#include "core/Node.h"

namespace plat {

class Touch;
class Event;
class EventListenerTouchOneByOne;

class Control : public Node {
public:
    enum class EventType : unsigned {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    enum class State { NORMAL = 1 << 0, HIGH_LIGHTED = 1 << 1, DISABLED = 1 << 2, SELECTED = 1 << 3 };

    using Callback = std::function<void(Ref*, EventType)>;
    // Member-function handlers: `cccontrol_selector(MyLayer::valueChanged)`.
    using Handler = void (Ref::*)(Ref*, EventType);

    static Control* create();
    bool init() override;
    ~Control() override;

    // Targets are called in the order they were added; `target` is not
    // retained and identifies the entry for removal.
    void addTargetWithActionForControlEvents(Ref* target, const Callback& action, EventType events);
    void addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events);
    void removeTargetWithActionForControlEvents(Ref* target, EventType events);
    void removeAllTargets() { _targets.clear(); }
    virtual void sendActionsForControlEvents(EventType events);

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected) { _selected = selected; }
    bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted) { _highlighted = highlighted; }
    bool isHighlighted() const { return _highlighted; }
    State getState() const;

    // Whether the touch lies on the control (in its own, possibly rotated, space).
    virtual bool isTouchInside(Touch* touch);
    // The touch in the control's own space.
    virtual Vec2 getTouchLocation(Touch* touch);

    virtual bool onTouchBegan(Touch* /*touch*/, Event* /*event*/) { return false; }
    virtual void onTouchMoved(Touch* /*touch*/, Event* /*event*/) {}
    virtual void onTouchEnded(Touch* /*touch*/, Event* /*event*/) {}
    virtual void onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {}

    // Registers the touch listener again when a clean-up dropped it.
    void onEnter() override;
    std::string getDescription() const override { return "Control"; }

protected:
    Control() = default;
    struct Target {
        Ref* target;
        Callback action;
        unsigned events;
    };
    std::vector<Target> _targets;
    bool _enabled = true, _selected = false, _highlighted = false;
    EventListenerTouchOneByOne* _listener = nullptr;  // retained
};

inline Control::EventType operator|(Control::EventType a, Control::EventType b) {
    return static_cast<Control::EventType>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

}  // namespace plat

#define cccontrol_selector(_SELECTOR) static_cast<::plat::Control::Handler>(&_SELECTOR)
