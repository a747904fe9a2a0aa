/*
 * Gives a node touch input and a list of callbacks selected by event bits. init() creates one
 * listener that swallows touches and forwards them to the control's touch methods; onEnter()
 * registers it again if it has been dropped, and the destructor removes and releases it. Sending
 * events walks the callbacks bit by bit, and the visible state is worked out from three flags.
 */
#include "ui/Control.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Touch.h"

namespace plat {

Control* Control::create() {
    auto* c = new Control();
    c->init();
    c->autorelease();
    return c;
}

Control::~Control() {
    if (_listener) {
        // The dispatcher may already be gone at shutdown, hence the test.
        if (auto* d = Director::getInstance()->getEventDispatcher()) d->removeEventListener(_listener);
        _listener->release();
    }
}

bool Control::init() {
    Node::init();
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _enabled = true;
    _selected = false;
    _highlighted = false;
    // Running init() again resets the flags but keeps the one listener.
    if (!_listener) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        // This reference is the control's own and is paired with the release() in the destructor.
        listener->retain();
        _listener = listener;
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    }
    return true;
}

void Control::onEnter() {
    Node::onEnter();
    if (_listener && !_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
}

void Control::addTargetWithActionForControlEvents(Ref* target, const Callback& action, EventType events) {
    if (!action) return;
    _targets.push_back({target, action, static_cast<unsigned>(events)});
}

void Control::addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events) {
    if (!target || !action) return;
    // The lambda holds a plain pointer, so the target has to be removed before it is destroyed.
    addTargetWithActionForControlEvents(
        target, [target, action](Ref* sender, EventType e) { (target->*action)(sender, e); }, events);
}

void Control::removeTargetWithActionForControlEvents(Ref* target, EventType events) {
    unsigned mask = static_cast<unsigned>(events);
    for (auto it = _targets.begin(); it != _targets.end();) {
        if (it->target == target) {
            // Clears just the given bits: an entry for 6 loses 2 and stays with 4. It is erased
            // once no bits are left.
            it->events &= ~mask;
            if (!it->events) {
                it = _targets.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void Control::sendActionsForControlEvents(EventType events) {
    unsigned mask = static_cast<unsigned>(events);
    // A handler may add or remove targets, or remove this control: work on a
    // copy and keep the control alive meanwhile.
    std::vector<Target> targets = _targets;
    retain();
    // Each bit is sent separately, lowest first, so a handler gets a single event: a mask of 5
    // calls the targets for 1, then for 4.
    for (unsigned bit = 1; bit <= static_cast<unsigned>(EventType::VALUE_CHANGED); bit <<= 1) {
        if (!(mask & bit)) continue;
        for (const Target& t : targets)
            if (t.events & bit) t.action(this, static_cast<EventType>(bit));
    }
    release();
}

void Control::setEnabled(bool enabled) { _enabled = enabled; }

Control::State Control::getState() const {
    // Disabled outranks selected, which outranks highlighted.
    if (!_enabled) return State::DISABLED;
    if (_selected) return State::SELECTED;
    if (_highlighted) return State::HIGH_LIGHTED;
    return State::NORMAL;
}

Vec2 Control::getTouchLocation(Touch* touch) { return touch ? convertToNodeSpace(touch->getLocation()) : Vec2(); }

bool Control::isTouchInside(Touch* touch) {
    // A zero scale cannot be inverted, so no point could be converted to node space.
    if (!touch || _scaleX == 0 || _scaleY == 0) return false;
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(getTouchLocation(touch));
}

}  // namespace plat
