// The scene-graph node: transform, children, draw order, actions, timers and
// life cycle. Every visible thing of the game is a Node.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace plat {

class Action;
class ActionManager;
class Scheduler;
class EventDispatcher;
class Renderer;
class Scene;
class GLProgramState;

// Member-function timer callbacks: `schedule(schedule_selector(MyLayer::tick), 0.5f)`.
using SEL_SCHEDULE = void (Ref::*)(float);
#define schedule_selector(_SELECTOR) static_cast<::plat::SEL_SCHEDULE>(&_SELECTOR)
#define CC_SCHEDULE_SELECTOR(_SELECTOR) schedule_selector(_SELECTOR)

// Draw-walk flags handed from a parent to its children.
enum : uint32_t {
    FLAGS_TRANSFORM_DIRTY = 1u << 0,
    FLAGS_CONTENT_SIZE_DIRTY = 1u << 1,
};

class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- transform -------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const { *x = _position.x; *y = _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // Anchor in content fractions; (0, 0) by default, (0.5, 0.5) for sprites and layers.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the anchor does not offset the position (layers, scenes); it is
    // still the centre of scale and rotation.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // Negative scale mirrors. Scale 0 is legal: such a node is never hit.
    virtual void setScale(float s);
    virtual void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const;  // the X scale (logs nothing if X and Y differ)
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setVisible(bool v);
    bool isVisible() const { return _visible; }

    // Opacity is read back exactly as set. It reaches the children only when
    // this node enables cascading; likewise the colour.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    // Called when the displayed opacity or colour changed (drawables refresh
    // their vertex colours here).
    virtual void updateColor() {}

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& n) { _name = n; }
    const std::string& getName() const { return _name; }
    void setUserData(void* d) { _userData = d; }
    void* getUserData() const { return _userData; }

    // Children are drawn by ascending local z, ties in insertion order;
    // negative z draws before the parent's own content.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setZOrder(int z) { setLocalZOrder(z); }
    // Nodes with a non-zero global z are drawn after (or before, if negative)
    // the rest of the scene, in ascending global z.
    virtual void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return _globalZOrder; }

    // Axis-aligned box of the content rectangle in the parent's space,
    // normalised (positive size) under negative scale.
    virtual Rect getBoundingBox() const;

    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // ---- children --------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    template <class T>
    T getChildByTag(int tag) const { return static_cast<T>(getChildByTag(tag)); }
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // Scene this node belongs to (walking up), or null.
    Scene* getScene() const;

    // Removing with clean-up stops the node's actions, timers and listeners
    // (and those of its subtree). Safe from inside the node's own callbacks.
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    void sortAllChildren();

    // ---- actions ---------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag);
    size_t getNumberOfRunningActions() const;

    // ---- timers ----------------------------------------------------------
    // Per-frame `update(dt)`.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // repeat: number of extra runs after the first (kRepeatForever for no end).
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Stops every timer of this node, `update` included.
    void unscheduleAllCallbacks();
    void unscheduleAllSelectors() { unscheduleAllCallbacks(); }

    // Pauses or resumes this node's actions, timers and listeners.
    virtual void pause();
    virtual void resume();

    // ---- life cycle ------------------------------------------------------
    // Until a node has entered a running scene its actions, timers and
    // listeners wait.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // Whether the entry transition of the scene holding this node has ended.
    bool isTransitionFinished() const { return _transitionFinished; }

    // ---- drawing ---------------------------------------------------------
    // Walks this node and its children in draw order with `parentTransform`
    // as the transform of the parent; calls `draw` for this node's content.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
    // Draws this node's own content; `transform` maps node space to the
    // target's pixel space. The base draws nothing.
    virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags);

    // Program state (hue shifting and the like: the drawing module's
    // GLProgramState); retained. The node keeps it as a plain Ref, so the node
    // itself needs nothing of drawing; the conversions happen where the caller
    // knows the state's class.
    template <class State = GLProgramState>
    void setGLProgramState(State* state) {
        setProgramState(static_cast<Ref*>(state));
    }
    template <class State = GLProgramState>
    State* getGLProgramState() const {
        return static_cast<State*>(_programState);
    }

    void setProgramState(Ref* state);

    // Name of the class for the simulator's tree dump and the trace.
    virtual std::string getDescription() const { return "Node"; }

    // Platform services reached from nodes.
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // Order of arrival among siblings, used to break z ties.
    unsigned getOrderOfArrival() const { return _orderOfArrival; }

    static constexpr unsigned int kRepeatForever = 0xffffffffu - 1;

protected:
    Node();
    void setParent(Node* p) { _parent = p; }
    void markTransformDirty();
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);
    void updateCascadeOpacity();
    void updateCascadeColor();

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    float _skewX = 0, _skewY = 0;
    bool _ignoreAnchorPointForPosition = false;
    bool _visible = true;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor, _displayedColor;
    bool _cascadeOpacity = false, _cascadeColor = false;
    int _tag = -1;
    std::string _name;
    void* _userData = nullptr;
    int _localZOrder = 0;
    float _globalZOrder = 0;
    unsigned _orderOfArrival = 0;
    bool _reorderDirty = false;
    bool _running = false;
    bool _transitionFinished = false;
    Node* _parent = nullptr;
    std::vector<Node*> _children;
    Ref* _programState = nullptr;

    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;
};

}  // namespace plat
