// Input events and the listeners that receive them. Listeners are registered
// with the EventDispatcher either for a node (scene-graph priority: the
// front-most node in draw order hears first) or with a fixed priority.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace plat {

class Node;
class Touch;
class EventDispatcher;

// ---- events --------------------------------------------------------------

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };

    // The type has to match the derived class, because the dispatcher casts by it without a
    // further check.
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;

    Type getType() const { return _type; }
    // No further listener receives this event.
    void stopPropagation() { _stopped = true; }
    // Read by the dispatcher after each callback. Nothing in this class clears the flag, so an
    // event object that was stopped stays stopped if it is sent again.
    bool isStopped() const { return _stopped; }
    // The node of the listener now receiving the event (null for listeners
    // with a fixed priority).
    Node* getCurrentTarget() const { return _currentTarget; }
    // Called by the dispatcher before each callback, and with null once the delivery is over.
    void setCurrentTarget(Node* n) { _currentTarget = n; }

protected:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

// One event carries a single phase for all its touches, so fingers in different phases need
// separate events.
class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode c) { _eventCode = c; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    // Copies the pointers without retaining the touches; the dispatcher retains them only for the
    // length of a delivery, so they must be alive when it starts.
    void setTouches(const std::vector<Touch*>& t) { _touches = t; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    // Only KEY_NONE has a number of its own and the rest count up from it, so a key inserted in
    // the middle shifts the value of each one after it.
    enum class KeyCode {
        KEY_NONE = 0,
        KEY_PAUSE,
        KEY_SCROLL_LOCK,
        KEY_PRINT,
        KEY_SYSREQ,
        KEY_BREAK,
        KEY_ESCAPE,  // 6: the hardware back key on phones
        // An alias uses up no value: KEY_ESCAPE and KEY_BACK are both 6 and KEY_BACKSPACE is 7. A
        // switch cannot have a case for each of the two names.
        KEY_BACK = KEY_ESCAPE,
        KEY_BACKSPACE,
        KEY_TAB,
        KEY_BACK_TAB,
        KEY_RETURN,
        KEY_CAPS_LOCK,
        KEY_SHIFT,
        // The plain and the left name are one value here, and likewise for CTRL and ALT, so the
        // plain name does not match the right-hand key.
        KEY_LEFT_SHIFT = KEY_SHIFT,
        KEY_RIGHT_SHIFT,
        KEY_CTRL,
        KEY_LEFT_CTRL = KEY_CTRL,
        KEY_RIGHT_CTRL,
        KEY_ALT,
        KEY_LEFT_ALT = KEY_ALT,
        KEY_RIGHT_ALT,
        KEY_MENU,
        KEY_HYPER,
        KEY_INSERT,
        KEY_HOME,
        KEY_PG_UP,
        KEY_DELETE,
        KEY_END,
        KEY_PG_DOWN,
        KEY_LEFT_ARROW,
        KEY_RIGHT_ARROW,
        KEY_UP_ARROW,
        KEY_DOWN_ARROW,
        KEY_NUM_LOCK,
        KEY_KP_PLUS,
        KEY_KP_MINUS,
        KEY_KP_MULTIPLY,
        KEY_KP_DIVIDE,
        KEY_KP_ENTER,
        KEY_KP_HOME,
        KEY_KP_UP,
        KEY_KP_PG_UP,
        KEY_KP_LEFT,
        KEY_KP_FIVE,
        KEY_KP_RIGHT,
        KEY_KP_END,
        KEY_KP_DOWN,
        KEY_KP_PG_DOWN,
        KEY_KP_INSERT,
        KEY_KP_DELETE,
        KEY_F1,
        KEY_F2,
        KEY_F3,
        KEY_F4,
        KEY_F5,
        KEY_F6,
        KEY_F7,
        KEY_F8,
        KEY_F9,
        KEY_F10,
        KEY_F11,
        KEY_F12,
        KEY_SPACE,
        KEY_EXCLAM,
        KEY_QUOTE,
        KEY_NUMBER,
        KEY_DOLLAR,
        KEY_PERCENT,
        KEY_CIRCUMFLEX,
        KEY_AMPERSAND,
        KEY_APOSTROPHE,
        KEY_LEFT_PARENTHESIS,
        KEY_RIGHT_PARENTHESIS,
        KEY_ASTERISK,
        KEY_PLUS,
        KEY_COMMA,
        KEY_MINUS,
        KEY_PERIOD,
        KEY_SLASH,
        KEY_0,
        KEY_1,
        KEY_2,
        KEY_3,
        KEY_4,
        KEY_5,
        KEY_6,
        KEY_7,
        KEY_8,
        KEY_9,
        KEY_COLON,
        KEY_SEMICOLON,
        KEY_LESS_THAN,
        KEY_EQUAL,
        KEY_GREATER_THAN,
        KEY_QUESTION,
        KEY_AT,
        KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
        KEY_LEFT_BRACKET,
        KEY_BACK_SLASH,
        KEY_RIGHT_BRACKET,
        KEY_UNDERSCORE,
        KEY_GRAVE,
        KEY_LEFT_BRACE,
        KEY_BAR,
        KEY_RIGHT_BRACE,
        KEY_TILDE,
        KEY_EURO,
        KEY_POUND,
        KEY_YEN,
        KEY_MIDDLE_DOT,
        KEY_SEARCH,
        KEY_DPAD_LEFT,
        KEY_DPAD_RIGHT,
        KEY_DPAD_UP,
        KEY_DPAD_DOWN,
        KEY_DPAD_CENTER,
        KEY_ENTER,
        KEY_PLAY,
    };

    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), _keyCode(key), _isPressed(pressed) {}
    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

// ---- listeners -----------------------------------------------------------

class EventListener : public Ref {
public:
    // Set by each subclass's constructor. The dispatcher selects listeners by it and then casts to
    // the matching class.
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, CUSTOM };

    Type getType() const { return _type; }
    // A disabled listener receives (and swallows) nothing.
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }
    // Paused while its node is not running.
    void setPaused(bool p) { _paused = p; }
    bool isPaused() const { return _paused; }
    // Turns false as soon as the listener is removed, even if the dispatcher keeps its entry until
    // the current delivery ends.
    bool isRegistered() const { return _registered; }
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    virtual bool checkAvailable() const { return true; }

protected:
    // Lets the dispatcher write the registration fields directly; they have no public setters,
    // apart from those for enabling and pausing.
    friend class EventDispatcher;
    explicit EventListener(Type t) : _type(t) {}

    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    // A plain pointer that keeps no reference, so the listener has to be removed before the node
    // is destroyed. Null for fixed priorities.
    Node* _node = nullptr;
    // 0 means bound to a node; negative values are heard before the node listeners and positive
    // ones after them.
    int _fixedPriority = 0;
    // Taken from the dispatcher's rising counter at each registration; it breaks ties between
    // equal priorities and between listeners of one node.
    unsigned long long _arrival = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    // Returning true claims the touch: only claimers hear its moves and end.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    // This and the two callbacks below run only for touches claimed in onTouchBegan; each may be
    // left empty, and the claim is still tracked.
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener that claims a touch keeps it from the listeners
    // behind it.
    void setSwallowTouches(bool on) { _swallow = on; }
    bool isSwallowTouches() const { return _swallow; }
    // Without onTouchBegan no touch can be claimed, so the other three callbacks would never be
    // called.
    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

    // Ids of the touches this listener has claimed and not yet seen end.
    const std::set<int>& getClaimedTouchIds() const { return _claimed; }

protected:
    // Friendship is not inherited, so the base class's declaration does not open _swallow and
    // _claimed to the dispatcher.
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool _swallow = false;
    // An id enters when onTouchBegan returns true and leaves when that touch ends or is cancelled,
    // or when a new touch begins with the same id.
    std::set<int> _claimed;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();

    // The list holds the touches that no one-by-one listener swallowed. It belongs to the
    // dispatcher and is gone after the delivery, so copy whatever is needed later.
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

    // One callback of the four is enough, as there is no claim that would make the later phases
    // depend on the first.
    bool checkAvailable() const override {
        return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
    }

protected:
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    // The event passed along is the EventKeyboard being delivered, so a callback can stop it or
    // ask for its current target.
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

protected:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace plat
