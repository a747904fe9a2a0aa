/*
 * Actions that do all their work in a single update and ignore the time passed to it. Nothing here
 * remembers that the work is done, so another update does it again: a callback is called twice, a
 * toggled node flips back. The create functions return autoreleased objects, and clone goes
 * through create with the same parameters and then copies the tag.
 */
#include "actions/ActionInstant.h"

#include "core/Node.h"

namespace plat {

namespace {
template <class T>
T* autoreleased(T* obj) {
    obj->autorelease();
    return obj;
}
template <class T>
T* tagged(T* copy, int tag) {
    copy->setTag(tag);
    return copy;
}
}  // namespace

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto* a = new CallFunc;
    a->_func = func;
    return autoreleased(a);
}

CallFunc* CallFunc::clone() const { return tagged(create(_func), getTag()); }

void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an action without a callback does nothing.
    if (!_func) return;
    // A copy: the call may drop the last reference to this action.
    std::function<void()> f = _func;
    f();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* a = new CallFuncN;
    a->_func = func;
    return autoreleased(a);
}

CallFuncN* CallFuncN::clone() const { return tagged(create(_func), getTag()); }

void CallFuncN::update(float) {
    if (!_func) return;
    // Copied for the same reason as in CallFunc. The target is read before the callback runs, so
    // it gets the node even if the call clears `_target`.
    std::function<void(Node*)> f = _func;
    f(_target);
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place;
    a->_position = position;
    return autoreleased(a);
}

Place* Place::clone() const { return tagged(create(_position), getTag()); }

void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

Show* Show::create() { return autoreleased(new Show); }
Show* Show::clone() const { return tagged(create(), getTag()); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide); }
Hide* Hide::clone() const { return tagged(create(), getTag()); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility); }
ToggleVisibility* ToggleVisibility::clone() const { return tagged(create(), getTag()); }
void ToggleVisibility::update(float) {
    // Based on the state at this moment, not on the one when the action was made.
    if (_target) _target->setVisible(!_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf;
    a->_cleanup = cleanup;
    return autoreleased(a);
}

RemoveSelf* RemoveSelf::clone() const { return tagged(create(_cleanup), getTag()); }

// The flag given to create decides whether the node is also cleaned up; a clone carries it on.
void RemoveSelf::update(float) {
    if (!_target) return;
    // Clean-up stops this node's actions, this one included, which clears
    // `_target`: work on a local copy.
    Node* target = _target;
    target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace plat
