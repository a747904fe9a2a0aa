/*
 * Routes each touch or key event to the listeners registered for it. A listener comes in through
 * one of the two add methods and waits in _listeners, or in _toAdd while a delivery is running.
 * dispatchEvent picks the path by event type; that path raises _dispatchDepth, takes a sorted and
 * retained snapshot from sortedListeners, and asks deliverable again just before each callback,
 * because an earlier callback may have changed the answer. Removals made meanwhile only clear
 * _registered. When the outermost delivery ends, flushPending drops those entries and moves the
 * waiting ones in.
 */
#include "core/EventDispatcher.h"

#include <algorithm>
#include <cstdint>

#include "base/Log.h"
#include "base/Trace.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "core/Touch.h"

namespace plat {

namespace {

// Appends the draw-order key of `node` to `keys` and returns whether the node
// belongs to `scene`. The key lists, from the scene down to the node, the
// place of each node among what its parent draws: the children with negative
// z, the parent's own content, then the other children. It ends with the
// node's own content among its children. Keys compare lexicographically like
// the draw walk of Node::visit (a greater key is drawn later), so only the
// ancestors of listener nodes are looked at, not the whole tree.
bool appendDrawKey(Node* node, const Node* scene, std::vector<uint32_t>& keys) {
    // Keys of several nodes share one vector, so this marks where the new key starts, both for
    // cutting it off again and for reversing only its own part.
    const size_t begin = keys.size();
    // Counts the leading children with negative z and stops at the first other one, so it is right
    // only after sortAllChildren has run on that node.
    auto negatives = [](const Node* n) {
        uint32_t k = 0;
        for (const Node* c : n->getChildren()) {
            if (c->getLocalZOrder() >= 0) break;
            ++k;
        }
        return k;
    };
    node->sortAllChildren();
    keys.push_back(negatives(node));  // the node's own content
    Node* n = node;
    // Walks up to the root, adding one place per level, so the key is built from the node upwards
    // and has to be reversed at the end.
    for (Node* p = n->getParent(); p; n = p, p = p->getParent()) {
        // The index found below is a draw position only if the siblings are sorted first.
        p->sortAllChildren();
        const auto& siblings = p->getChildren();
        const auto at = static_cast<uint32_t>(std::find(siblings.begin(), siblings.end(), n) - siblings.begin());
        const uint32_t before = negatives(p);
        // The parent's own content takes the place right after its negative children, so later
        // children move up by one. With children A (z -1), B (z 0) and C (z 1), none having
        // children, the parent's own place is 1 and A, B, C get 0, 2, 3. If the parent is the
        // scene, the keys are A [0,0], scene [1], B [2,0], C [3,0], which is the order they are
        // drawn in.
        keys.push_back(at < before ? at : at + 1);
    }
    // n is now the root of the node's tree. If that is not the scene, the partial key is taken off
    // again, so the keys already stored stay as they were.
    if (n != scene) {
        keys.resize(begin);
        return false;
    }
    std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(begin), keys.end());
    return true;
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

// Gives back the one reference held for each entry of both lists. The mark is cleared first, since
// a listener that someone else still holds lives on and must no longer report itself as
// registered.
EventDispatcher::~EventDispatcher() {
    for (EventListener* l : _listeners) {
        l->_registered = false;
        l->release();
    }
    for (EventListener* l : _toAdd) {
        l->_registered = false;
        l->release();
    }
}

// Expects a non-null listener whose _registered is false; both callers check that and set the
// node, priority and pause state first. The reference taken here is given back by
// removeEventListener, flushPending or the destructor.
void EventDispatcher::addListener(EventListener* listener) {
    // Removal during a delivery leaves the entry and its reference in _listeners. Pushing the
    // listener again would list it twice, and sortedListeners would then return it twice for one
    // event.
    if (_dispatchDepth > 0 && std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end()) {
        // Removed and added again during one delivery: it keeps its entry.
        listener->_registered = true;
        // A fresh arrival number puts the listener behind those of equal rank, as if it were newly
        // added.
        listener->_arrival = ++_arrivalCounter;
        return;
    }
    listener->retain();
    listener->_registered = true;
    listener->_arrival = ++_arrivalCounter;
    if (_dispatchDepth > 0)
        _toAdd.push_back(listener);
    else
        _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        logAssert("addEventListenerWithSceneGraphPriority: listener and node must be non-null");
        return;
    }
    if (listener->_registered) {
        logAssert("addEventListenerWithSceneGraphPriority: the listener has been registered already");
        return;
    }
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A node that is not yet running gets a paused listener, which stays silent until
    // resumeEventListenersForTarget is called for that node or the pause is lifted on the listener
    // itself.
    listener->_paused = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) {
        logAssert("addEventListenerWithFixedPriority: listener must be non-null");
        return;
    }
    if (listener->_registered) {
        logAssert("addEventListenerWithFixedPriority: the listener has been registered already");
        return;
    }
    // Priority 0 is how sortedListeners and deliverable recognise a listener bound to a node. A
    // fixed listener has no node, so with 0 it would be sorted by a null node's draw key.
    if (fixedPriority == 0) {
        logAssert("addEventListenerWithFixedPriority: 0 is reserved for the scene graph");
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    addListener(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    // Cleared before anything else, so a delivery in progress skips the listener from here on,
    // even though its snapshot still contains it.
    listener->_registered = false;
    // A listener still waiting in _toAdd is in no snapshot, so it can be dropped at once even
    // during a delivery.
    auto pending = std::find(_toAdd.begin(), _toAdd.end(), listener);
    if (pending != _toAdd.end()) {
        _toAdd.erase(pending);
        listener->release();
        return;
    }
    if (_dispatchDepth > 0) return;  // dropped once the delivery ends
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it != _listeners.end()) {
        _listeners.erase(it);
        listener->release();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    // The matches are collected first because removeEventListener may erase from the very lists
    // being scanned, which would invalidate the loop's iterators.
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners)
        if (l->_registered && l->_node == target) doomed.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->_registered && l->_node == target) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
    if (recursive)
        for (Node* c : target->getChildren()) removeEventListenersForTarget(c, true);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners)
        if (l->_registered && l->_type == type) doomed.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->_registered && l->_type == type) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners)
        if (l->_registered) doomed.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->_registered) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

// Sets the pause mark on listeners in both lists, so one added during the current delivery is
// covered too. Fixed-priority listeners have a null node and never match. The next registration
// overwrites the mark.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    for (EventListener* l : _listeners)
        if (l->_node == target) l->_paused = true;
    for (EventListener* l : _toAdd)
        if (l->_node == target) l->_paused = true;
    if (recursive)
        for (Node* c : target->getChildren()) pauseEventListenersForTarget(c, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    for (EventListener* l : _listeners)
        if (l->_node == target) l->_paused = false;
    for (EventListener* l : _toAdd)
        if (l->_node == target) l->_paused = false;
    if (recursive)
        for (Node* c : target->getChildren()) resumeEventListenersForTarget(c, true);
}

// Entries removed during a delivery stay in _listeners until it ends, hence the check of
// _registered.
bool EventDispatcher::hasEventListenersForTarget(const Node* target) const {
    for (EventListener* l : _listeners)
        if (l->_registered && l->_node == target) return true;
    for (EventListener* l : _toAdd)
        if (l->_registered && l->_node == target) return true;
    return false;
}

size_t EventDispatcher::getListenerCount() const {
    size_t n = 0;
    for (EventListener* l : _listeners)
        if (l->_registered) ++n;
    // Entries in _toAdd need no check, since removal erases them from there directly. With three
    // entries in _listeners, one of them removed during this delivery, and one waiting, the count
    // is 2 + 1 = 3.
    return n + _toAdd.size();
}

void EventDispatcher::setEnabled(bool on) {
    if (_enabled == on) return;
    _enabled = on;
    Trace::get().event("dispatcher").boolean("enabled", on);
}

// Asked before each callback rather than once per event, so that removing, disabling or pausing a
// listener from another's callback takes effect within the same event. Fixed-priority listeners
// need no node; the others also need theirs to be running at that moment.
bool EventDispatcher::deliverable(const EventListener* l) const {
    if (!l->_registered || !l->_enabled || l->_paused) return false;
    if (l->_fixedPriority != 0) return true;
    return l->_node && l->_node->isRunning();
}

// Splits the listeners of one type into three groups, sorts each by its own rule and joins them:
// priorities 3, -5, -10 and one node listener come out as -10, -5, the node's, 3. Only _listeners
// is read, so those waiting in _toAdd are left out. Each returned listener is retained, and the
// caller must release it.
std::vector<EventListener*> EventDispatcher::sortedListeners(EventListener::Type type) const {
    std::vector<EventListener*> negative, graph, positive;
    for (EventListener* l : _listeners) {
        if (!l->_registered || l->_type != type) continue;
        if (l->_fixedPriority < 0)
            negative.push_back(l);
        else if (l->_fixedPriority > 0)
            positive.push_back(l);
        else
            graph.push_back(l);
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        // Equal priorities fall back to the order of registration, which is unique, so the result
        // is fully determined.
        if (a->_fixedPriority != b->_fixedPriority) return a->_fixedPriority < b->_fixedPriority;
        return a->_arrival < b->_arrival;
    };
    std::sort(negative.begin(), negative.end(), byPriority);
    std::sort(positive.begin(), positive.end(), byPriority);

    std::vector<EventListener*> ranked;
    Scene* running = Director::getInstance()->getRunningScene();
    // Without a running scene there is no draw order to rank by, and node listeners are left out
    // altogether.
    if (!graph.empty() && running) {
        struct Keyed {
            float globalZ;
            // Offsets are stored instead of pointers because keys may reallocate while further
            // keys are appended.
            size_t begin, end;  // the node's key in `keys`
            EventListener* listener;
        };
        std::vector<uint32_t> keys;
        std::vector<Keyed> keyed;
        keyed.reserve(graph.size());
        for (EventListener* l : graph) {
            // Listeners of one node share its key.
            const Keyed* same = nullptr;
            // Reusing the key saves another walk to the root, and equal begin offsets later tell
            // the comparison that two listeners belong to the same node.
            for (const Keyed& k : keyed)
                if (k.listener->_node == l->_node) same = &k;
            if (same) {
                keyed.push_back(Keyed{same->globalZ, same->begin, same->end, l});
                continue;
            }
            const size_t begin = keys.size();
            if (!appendDrawKey(l->_node, running, keys)) continue;  // not in the running scene
            keyed.push_back(Keyed{l->_node->getGlobalZOrder(), begin, keys.size(), l});
        }
        // Front-most first: the node drawn last (highest global z, then
        // latest in the walk); listeners of one node in the order added.
        const uint32_t* base = keys.data();
        // Global z decides first and the draw key second, both descending. For keys [2,0] and
        // [3,0] at equal global z, the listener with [3,0] is drawn later and so comes first. The
        // base pointer is taken only after the last key was appended, when the vector no longer
        // moves.
        std::stable_sort(keyed.begin(), keyed.end(), [base](const Keyed& x, const Keyed& y) {
            if (x.globalZ != y.globalZ) return x.globalZ > y.globalZ;
            if (x.begin != y.begin) {
                const uint32_t *xb = base + x.begin, *xe = base + x.end;
                const uint32_t *yb = base + y.begin, *ye = base + y.end;
                if (std::lexicographical_compare(yb, ye, xb, xe)) return true;
                if (std::lexicographical_compare(xb, xe, yb, ye)) return false;
            }
            return x.listener->_arrival < y.listener->_arrival;
        });
        for (const Keyed& k : keyed) ranked.push_back(k.listener);
    }

    std::vector<EventListener*> out;
    out.reserve(negative.size() + ranked.size() + positive.size());
    out.insert(out.end(), negative.begin(), negative.end());
    out.insert(out.end(), ranked.begin(), ranked.end());
    out.insert(out.end(), positive.begin(), positive.end());
    for (EventListener* l : out) l->retain();
    return out;
}

// Applies the changes put off during a delivery. A nested dispatch also ends here but returns at
// once, since the outer one is still counted in _dispatchDepth.
void EventDispatcher::flushPending() {
    if (_dispatchDepth > 0) return;
    for (auto it = _listeners.begin(); it != _listeners.end();) {
        if (!(*it)->_registered) {
            (*it)->release();
            it = _listeners.erase(it);
        } else {
            ++it;
        }
    }
    // The reference taken in addListener moves along with the pointer, so nothing is retained
    // again.
    for (EventListener* l : _toAdd) _listeners.push_back(l);
    _toAdd.clear();
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !_enabled) return;
    // The casts rely on the type tag that each event class passes to the Event constructor. Other
    // types, such as CUSTOM, are ignored.
    switch (event->getType()) {
        case Event::Type::TOUCH: dispatchTouch(static_cast<EventTouch*>(event)); break;
        case Event::Type::KEYBOARD: dispatchKeyboard(static_cast<EventKeyboard*>(event)); break;
        default: break;
    }
}

// Runs in two passes. First each touch is offered by itself to the one-by-one listeners; then the
// touches nobody swallowed go together to the all-at-once listeners. If touches 1 and 2 begin and
// a swallowing listener claims 1, the second pass gets only 2.
void EventDispatcher::dispatchTouch(EventTouch* event) {
    ++_dispatchDepth;
    std::vector<EventListener*> oneByOne = sortedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    std::vector<EventListener*> allAtOnce = sortedListeners(EventListener::Type::TOUCH_ALL_AT_ONCE);
    const auto code = event->getEventCode();
    // A copy, since a callback could give the event a new list through setTouches while this one
    // is being walked. The touches are retained for the same span.
    const std::vector<Touch*> touches = event->getTouches();
    for (Touch* t : touches) t->retain();
    // Kept apart from touches because swallowed ones are erased from it while touches is still
    // being iterated.
    std::vector<Touch*> remaining = touches;

    if (code == EventTouch::EventCode::BEGAN) {
        // A new finger with a reused id starts with no claim.
        for (EventListener* l : oneByOne)
            for (Touch* t : touches) static_cast<EventListenerTouchOneByOne*>(l)->_claimed.erase(t->getID());
    }

    bool stopped = false;
    for (Touch* touch : touches) {
        const int id = touch->getID();
        for (EventListener* base : oneByOne) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            if (!deliverable(l)) {
                // A listener that cannot hear the end must not keep the claim.
                if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED)
                    l->_claimed.erase(id);
                continue;
            }
            event->setCurrentTarget(l->_node);
            bool claimed = false;
            switch (code) {
                case EventTouch::EventCode::BEGAN:
                    if (l->onTouchBegan) {
                        claimed = l->onTouchBegan(touch, event);
                        // A listener that removed itself inside its callback gets no claim, even
                        // if it returned true.
                        if (claimed && l->_registered) l->_claimed.insert(id);
                    }
                    break;
                case EventTouch::EventCode::MOVED:
                    if (l->_claimed.count(id)) {
                        claimed = true;
                        if (l->onTouchMoved) l->onTouchMoved(touch, event);
                    }
                    break;
                case EventTouch::EventCode::ENDED:
                    // Erasing doubles as the test for a claim, since it returns 0 when the id was
                    // not there. The claim is already gone when the callback runs.
                    if (l->_claimed.erase(id)) {
                        claimed = true;
                        if (l->onTouchEnded) l->onTouchEnded(touch, event);
                    }
                    break;
                case EventTouch::EventCode::CANCELLED:
                    if (l->_claimed.erase(id)) {
                        claimed = true;
                        if (l->onTouchCancelled) l->onTouchCancelled(touch, event);
                    }
                    break;
            }
            // Stopping outranks swallowing: it ends the loop over listeners and, through the flag,
            // the loop over touches and the all-at-once pass as well.
            if (event->isStopped()) {
                stopped = true;
                break;
            }
            // Swallowing works in every phase, so a claimed touch is also withheld from the
            // listeners behind when it moves or ends. It ends the loop for this touch only; the
            // next touch starts again with the first listener.
            if (claimed && l->_registered && l->_swallow) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
        if (stopped) break;
    }

    if (!stopped && !remaining.empty()) {
        for (EventListener* base : allAtOnce) {
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (!deliverable(l)) continue;
            event->setCurrentTarget(l->_node);
            switch (code) {
                case EventTouch::EventCode::BEGAN:
                    if (l->onTouchesBegan) l->onTouchesBegan(remaining, event);
                    break;
                case EventTouch::EventCode::MOVED:
                    if (l->onTouchesMoved) l->onTouchesMoved(remaining, event);
                    break;
                case EventTouch::EventCode::ENDED:
                    if (l->onTouchesEnded) l->onTouchesEnded(remaining, event);
                    break;
                case EventTouch::EventCode::CANCELLED:
                    if (l->onTouchesCancelled) l->onTouchesCancelled(remaining, event);
                    break;
            }
            if (event->isStopped()) break;
        }
    }

    // Outside a delivery the event must not go on pointing at the last listener's node.
    event->setCurrentTarget(nullptr);
    for (EventListener* l : oneByOne) l->release();
    for (EventListener* l : allAtOnce) l->release();
    for (Touch* t : touches) t->release();
    // Must come before flushPending, which does nothing while the depth is above 0.
    --_dispatchDepth;
    flushPending();
}

// Keys have no claims, so each deliverable listener is called in order until one stops the event.
// KEY_BACK has the same value as KEY_ESCAPE, so for that key stopping does not end the loop,
// whichever name a listener uses.
void EventDispatcher::dispatchKeyboard(EventKeyboard* event) {
    ++_dispatchDepth;
    std::vector<EventListener*> listeners = sortedListeners(EventListener::Type::KEYBOARD);
    const auto key = event->getKeyCode();
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!deliverable(l)) continue;
        event->setCurrentTarget(l->_node);
        if (event->isPressed()) {
            if (l->onKeyPressed) l->onKeyPressed(key, event);
        } else {
            if (l->onKeyReleased) l->onKeyReleased(key, event);
        }
        // Every enabled key listener of the running scene hears the back key.
        if (event->isStopped() && key != EventKeyboard::KeyCode::KEY_BACK) break;
    }
    event->setCurrentTarget(nullptr);
    for (EventListener* l : listeners) l->release();
    --_dispatchDepth;
    flushPending();
}

}  // namespace plat
