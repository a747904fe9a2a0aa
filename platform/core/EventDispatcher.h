// Delivers touch and key events to listeners.
//
// Order: fixed-priority listeners below 0 (ascending), then listeners bound
// to nodes of the running scene, front-most in draw order first, then fixed
// priorities above 0. For touches, every one-by-one listener hears a touch
// before any all-at-once listener. Listeners of nodes that are not running
// are paused; a node's listeners go away with it. Adding, removing, enabling
// or disabling listeners while an event is being delivered is safe: a
// listener added during a delivery first hears the next event.
#pragma once

#include <vector>

#include "core/EventListener.h"

namespace plat {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. A listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (0 is the scene graph's place).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    bool hasEventListenersForTarget(const Node* target) const;
    size_t getListenerCount() const;

    // The global switch: while off nothing is delivered. Traced on change.
    void setEnabled(bool on);
    bool isEnabled() const { return _enabled; }

    // Delivers the event now (touch and keyboard events).
    void dispatchEvent(Event* event);

private:
    void dispatchTouch(EventTouch* event);
    void dispatchKeyboard(EventKeyboard* event);
    // Listeners of one kind, ready for delivery in priority order (retained).
    std::vector<EventListener*> sortedListeners(EventListener::Type type) const;
    bool deliverable(const EventListener* l) const;
    void addListener(EventListener* listener);
    void flushPending();

    std::vector<EventListener*> _listeners;  // registered and retained
    std::vector<EventListener*> _toAdd;      // added during a delivery
    int _dispatchDepth = 0;
    bool _enabled = true;
    unsigned long long _arrivalCounter = 0;
};

}  // namespace plat
