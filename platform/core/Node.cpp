/*
 * Implements the scene tree: transforms, cascading colour and opacity, child ownership and order,
 * and the running state. Setters only mark the transform dirty; it is rebuilt when next asked for,
 * and world transforms are composed by walking up the parents. Timers, actions and listeners are
 * kept by the director's scheduler, action manager and event dispatcher under the node as target.
 * Entering resumes them, exiting pauses them and cleanup removes them. A frame is drawn by visit,
 * which sorts the children first and passes the combined transform down.
 */
#include "core/Node.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Scene.h"
#include "core/Scheduler.h"


namespace plat {

namespace {
// Sibling order of arrival; shared by all nodes so a re-ordered child goes
// behind every earlier arrival with the same z.
unsigned s_globalOrderOfArrival = 0;

// Exact values at multiples of 90 degrees, so quarter turns map boxes onto
// whole numbers.
void sinCosDegrees(float degrees, float* s, float* c) {
    // fmod keeps the sign of its argument, so -90 comes out as -90 and is lifted to 270, where the
    // exact case below catches it.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r == 0) { *s = 0; *c = 1; return; }
    if (r == 90) { *s = 1; *c = 0; return; }
    if (r == 180) { *s = 0; *c = -1; return; }
    if (r == 270) { *s = -1; *c = 0; return; }
    float rad = degreesToRadians(degrees);
    *s = std::sin(rad);
    *c = std::cos(rad);
}
// The inverse of a node transform. A singular (scale 0) or nearly singular
// transform maps every point far outside any box instead of giving
// infinities or NaN.
AffineTransform safeInverse(const AffineTransform& t) {
    // A zero determinant shows up as infinities or NaN in the result, so the result is checked
    // instead of comparing the determinant with some threshold.
    AffineTransform inv = t.inverse();
    if (std::isfinite(inv.a) && std::isfinite(inv.b) && std::isfinite(inv.c) && std::isfinite(inv.d) &&
        std::isfinite(inv.tx) && std::isfinite(inv.ty))
        return inv;
    return AffineTransform{0, 0, 0, 0, 1e30f, 1e30f};
}
}  // namespace

Node::Node() { _orderOfArrival = ++s_globalOrderOfArrival; }

Node* Node::create() {
    auto* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

bool Node::init() { return true; }

Node::~Node() {
    for (Node* child : _children) {
        // A child may outlive this node if someone else holds a reference, so its parent pointer
        // is cleared before this node's reference is dropped.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    // These managers know the node by its address. Timers and actions can be registered on a node
    // that has not entered, so this runs whether or not it was ever running.
    Director* d = Director::getInstance();
    d->getScheduler()->forgetTarget(this);
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    if (_programState) _programState->release();
    _programState = nullptr;
}

// ---- transform -------------------------------------------------------------

void Node::markTransformDirty() { _transformDirty = true; }

void Node::setPosition(const Vec2& p) {
    _position = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    // The anchor is a fraction of the content size: (0.5, 0.5) on a 200 x 100 node is the point
    // (100, 50).
    return Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float s) {
    _scaleX = _scaleY = s;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    _scaleX = sx;
    _scaleY = sy;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    _scaleX = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    _scaleY = sy;
    markTransformDirty();
}

float Node::getScale() const { return _scaleX; }

void Node::setRotation(float degrees) {
    _rotation = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    _skewY = degrees;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    markTransformDirty();
}

void Node::setVisible(bool v) { _visible = v; }

// The result is cached until a setter marks it dirty. A new setter that affects position, anchor,
// scale, rotation, skew or size must call markTransformDirty, or the old matrix stays in use.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    Vec2 ap = getAnchorPointInPoints();
    float x = _position.x, y = _position.y;
    // Here the position names the lower-left corner, so the anchor's target is shifted by the
    // anchor offset. A 200 x 100 node at (10, 20) with a centred anchor puts its anchor on (110,
    // 70), and unscaled and unrotated its corner stays at (10, 20).
    if (_ignoreAnchorPointForPosition) {
        x += ap.x;
        y += ap.y;
    }
    // Rotation is clockwise: the x axis turns towards -y.
    float s, c;
    sinCosDegrees(_rotation, &s, &c);
    // At 90 degrees and scale 1 this is a = 0, b = -1, c = 1, d = 0, so (1, 0) goes to (0, -1) and
    // (0, 1) goes to (1, 0).
    AffineTransform t{c * _scaleX, -s * _scaleX, s * _scaleY, c * _scaleY, 0, 0};
    if (_skewX != 0 || _skewY != 0) {
        AffineTransform skew{1, std::tan(degreesToRadians(_skewY)), std::tan(degreesToRadians(_skewX)), 1, 0, 0};
        // As the right-hand factor the skew acts on node points first; scale and rotation follow.
        t = t * skew;
    }
    // The anchor point lands on (x, y).
    t.tx = x - (t.a * ap.x + t.c * ap.y);
    // Both offsets use the final a to d, so they can only be worked out after the skew has been
    // multiplied in.
    t.ty = y - (t.b * ap.x + t.d * ap.y);
    _transform = t;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getParentToNodeTransform() const { return safeInverse(getNodeToParentTransform()); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent is multiplied on the left, so the node's own transform acts first and the root's
    // last. Only the local matrices are cached; the walk is repeated on each call.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return safeInverse(getNodeToWorldTransform()); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The AR versions measure from the anchor point instead of the lower-left corner: node point
    // (100, 50) of a centred 200 x 100 node becomes (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // Covers this node's content size in its parent's space. Children that stick out are not
    // counted.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- opacity and colour ----------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    _displayedOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    // Only a parent that cascades contributes; otherwise 255 is used, which leaves the node's own
    // value as it is.
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so 255 * 255 does not overflow before the division. The
    // result is truncated: 128 under a parent of 128 gives 16384 / 255 = 64.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_cascadeOpacity)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (_cascadeOpacity == on) return;
    _cascadeOpacity = on;
    if (on) {
        updateCascadeOpacity();
    } else {
        _displayedOpacity = _realOpacity;
        // 255 is the neutral factor: the children drop what this node had passed down, and those
        // that cascade pass the change on to their own children.
        for (Node* child : _children) child->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    _displayedColor = color;
    updateCascadeColor();
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // The same rule as for opacity, one channel at a time: 200 under a parent channel of 128 gives
    // 25600 / 255 = 100, and a parent channel of 255 changes nothing.
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    updateColor();
    if (_cascadeColor)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool on) {
    if (_cascadeColor == on) return;
    _cascadeColor = on;
    if (on) {
        updateCascadeColor();
    } else {
        _displayedColor = _realColor;
        // White is the neutral colour, so the children return to their own.
        for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
    }
}

// ---- z order -------------------------------------------------------------

void Node::setLocalZOrder(int z) {
    // Setting the same z again keeps the node's place among its siblings; only a real change gives
    // it a new arrival number through reorderChild.
    if (_localZOrder == z) return;
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

void Node::setGlobalZOrder(float z) { _globalZOrder = z; }

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) {
        logAssert("reorderChild: not a child of this node");
        return;
    }
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++s_globalOrderOfArrival;
    // The array itself keeps its old order until sortAllChildren next runs, normally in visit.
    _reorderDirty = true;
}

void Node::sortAllChildren() {
    if (!_reorderDirty) return;
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        // std::sort does not keep equal elements in order, so the arrival number has to break
        // ties. Children given as (z, arrival) of (0, 5), (0, 3), (-1, 9) end up as (-1, 9), (0,
        // 3), (0, 5).
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderDirty = false;
}

// ---- children --------------------------------------------------------------

namespace {
// Whether `child` may become a child of `parent`; logs why not.
bool canAdopt(const Node* parent, const Node* child) {
    if (!child) {
        logAssert("addChild: child must be non-null");
        return false;
    }
    // The walk starts at the parent itself, so adding a node to itself is caught too. A cycle
    // would make the loops that follow parent pointers, such as getNodeToWorldTransform, run
    // forever.
    for (const Node* p = parent; p; p = p->getParent()) {
        if (p == child) {
            logAssert("addChild: a node cannot be added to itself or below itself");
            return false;
        }
    }
    // Only the same parent is refused. A child of another parent passes, and addChild moves it.
    if (child->getParent() == parent) {
        logAssert("addChild: child already added");
        return false;
    }
    return true;
}
}  // namespace

void Node::addChild(Node* child) {
    // The next line reads fields of the child, so null has to be turned away here even though the
    // overload it calls checks again.
    if (!canAdopt(this, child)) return;
    addChild(child, child->_localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!canAdopt(this, child)) return;
    addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!canAdopt(this, child)) return;
    // This overload replaces the tag and keeps the name; the one taking a name does the reverse.
    // The other overloads all end there, where the actual insertion happens.
    child->_tag = tag;
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!canAdopt(this, child)) return;
    // Moving a node from another parent keeps it alive and keeps its actions,
    // timers and listeners.
    child->retain();
    // Without cleanup the old parent still sends the exit callbacks if the child is running, but
    // its timers, actions and listeners are only paused.
    if (child->_parent) child->_parent->removeChild(child, false);
    child->_name = name;
    insertChild(child, localZOrder);
    child->release();  // the parent's reference holds it now

    // Done after the insertion so that the callbacks see the new parent. If this node is not
    // running, the child enters together with it later.
    if (_running) {
        child->onEnter();
        // If this node's own transition is still under way, the child gets this call when
        // onEnterTransitionDidFinish reaches it through the parent.
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
    // A node moved here from a parent that cascades drops what it inherited
    // there: it shows its own values unless this parent cascades too.
    if (_cascadeColor)
        child->updateDisplayedColor(_displayedColor);
    else if (child->_displayedColor != child->_realColor)
        child->updateDisplayedColor(Color3B::WHITE);
    if (_cascadeOpacity)
        child->updateDisplayedOpacity(_displayedOpacity);
    else if (child->_displayedOpacity != child->_realOpacity)
        child->updateDisplayedOpacity(255);
}

void Node::insertChild(Node* child, int z) {
    // This reference belongs to the child array; detachChild or the destructor gives it up.
    child->retain();
    _children.push_back(child);
    child->_localZOrder = z;
    child->_orderOfArrival = ++s_globalOrderOfArrival;
    child->setParent(this);
    _reorderDirty = true;
}

Node* Node::getChildByTag(int tag) const {
    // Searches direct children only and returns the first match in array order. With duplicate
    // tags the answer can change after a sort.
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    for (const Node* p = this; p; p = p->_parent) {
        // The walk begins with the node itself, so a scene returns itself; a node outside any
        // scene gets null.
        if (auto* s = dynamic_cast<const Scene*>(p)) return const_cast<Scene*>(s);
    }
    return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    // A node that is not a direct child is ignored without a message.
    if (it == _children.end()) return;
    detachChild(child, static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::detachChild(Node* child, size_t /*index*/, bool cleanup) {
    // Exit callbacks may change the children; find the child again after them.
    if (child->_running) {
        // Both exit calls come while the child is still linked, so its callbacks can still reach
        // the parent and the scene.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // When cleanup is skipped, the child's timers, actions and listeners stay registered but
    // paused by onExit, and its next onEnter resumes them.
    if (cleanup) child->cleanup();
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end() || child->_parent != this) return;  // already removed by a callback
    _children.erase(it);
    child->setParent(nullptr);
    // The parent's reference is handed to the autorelease pool: a node that
    // removes itself from inside its own callback, or is moved to another
    // parent, stays alive until the frame ends.
    child->autorelease();
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Works on a copy because detachChild erases from the array and exit callbacks may change it.
    // The parent test skips children that a callback has already removed or moved elsewhere.
    std::vector<Node*> copy = _children;
    for (Node* child : copy) {
        if (child->_parent == this) detachChild(child, 0, cleanup);
    }
}

// ---- actions ---------------------------------------------------------------

ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }
Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

Action* Node::runAction(Action* action) {
    if (!action) {
        logAssert("runAction: action must be non-null");
        return nullptr;
    }
    // A node that is not running keeps its actions waiting until it enters.
    getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // Only the action is passed on, not this node as target, unlike in the tag versions; nothing
    // here checks that the action runs on this node.
    if (action) getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { getActionManager()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) { return getActionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- timers ----------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

// The last argument is the paused flag: an update scheduled before the node enters waits until
// onEnter resumes it.
void Node::scheduleUpdateWithPriority(int priority) { getScheduler()->scheduleUpdate(this, priority, !_running); }

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0, kRepeatForever, 0); }

void Node::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, kRepeatForever, 0); }

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    getScheduler()->schedule(selector, this, interval, repeat, delay, !_running);
}

// A repeat count of 0 means no firings after the first, in contrast to kRepeatForever, and the
// delay is the only wait.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) { getScheduler()->unschedule(selector, this); }

bool Node::isScheduled(SEL_SCHEDULE selector) const { return getScheduler()->isScheduled(selector, this); }

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0, kRepeatForever, 0, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // std::function objects cannot be compared with each other, so the key identifies the timer;
    // unschedule and isScheduled need the same string.
    getScheduler()->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedule(callback, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return getScheduler()->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(this); }

// Affects this node alone and leaves the running flag as it is. The children are reached by
// onEnter and onExit, which walk the tree themselves.
void Node::pause() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
    getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
    getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- life cycle --------------------------------------------------------------

void Node::onEnter() {
    // Cleared on each entry so that a child added during the transition does not get its finished
    // call too early.
    _transitionFinished = false;
    _running = true;
    resume();
    // The running flag is already set, so a child added by a callback during this loop is entered
    // by addChild. It is not in the copy, and one that was removed and added again is skipped by
    // its own running flag, so no child enters twice.
    std::vector<Node*> copy = _children;
    for (Node* child : copy)
        if (child->_parent == this && !child->_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    // Set before the children are told, so a child added from one of their callbacks gets the call
    // from addChild.
    _transitionFinished = true;
    std::vector<Node*> copy = _children;
    for (Node* child : copy)
        if (child->_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> copy = _children;
    for (Node* child : copy)
        if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // The node is paused and marked as not running before its children exit, so a child added by
    // one of their callbacks is not entered under a parent that is leaving.
    pause();
    _running = false;
    std::vector<Node*> copy = _children;
    for (Node* child : copy)
        if (child->_parent == this && child->_running) child->onExit();
}

void Node::cleanup() {
    // Drops the registrations of the whole subtree but keeps the children attached. A node added
    // again after this has to schedule its timers and run its actions anew.
    stopAllActions();
    unscheduleAllCallbacks();
    getEventDispatcher()->removeEventListenersForTarget(this);
    std::vector<Node*> copy = _children;
    for (Node* child : copy)
        if (child->_parent == this) child->cleanup();
}

// ---- drawing -----------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
    // A hidden node skips its whole subtree, and its pending sort waits until it is shown. Its
    // timers and actions are not touched here.
    if (!_visible) return;
    uint32_t flags = parentFlags;
    // Has to be read before getNodeToParentTransform, which clears it. The flag is handed down
    // because a moved parent also moves its descendants on screen.
    if (_transformDirty) flags |= FLAGS_TRANSFORM_DIRTY;
    AffineTransform t = parentTransform * getNodeToParentTransform();
    sortAllChildren();
    size_t i = 0;
    // After the sort the negative z values come first. Children with z of -1, 0 and 2 are visited
    // as -1, then the node's own draw, then 0 and 2, so later ones cover earlier ones.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, t, flags);
    draw(renderer, t, flags);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, t, flags);
}

void Node::draw(Renderer*, const AffineTransform&, uint32_t) {}

void Node::setProgramState(Ref* state) {
    if (state == _programState) return;
    // The new state is retained before the old one is released, in case the old one holds the last
    // other reference to it.
    if (state) state->retain();
    if (_programState) _programState->release();
    _programState = state;
}

}  // namespace plat
