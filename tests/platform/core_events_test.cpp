/*
 * Checks who hears a touch or a key, in what order, and what claiming, swallowing, disabling or
 * removing a listener does to that. Input is queued on the view and delivered when frame runs the
 * Director's loop; listeners built by oneByOne and keys append their name to a shared log, which
 * is compared with the expected sequence. The fixture starts with one running scene holding one
 * layer, because listeners bound to nodes that are not running stay silent. The last test compares
 * the hearing order with the real draw walk over random trees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Trace.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/GLView.h"
#include "core/Layer.h"
#include "core/Scene.h"
#include "core/Touch.h"

using namespace plat;

namespace {

class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = Director::getInstance();
        d->reset();
        setLogEcho(false);
        view = GLView::create("test");
        view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
        d->setOpenGLView(view);
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        d->runWithScene(scene);
        // The first frame makes the scene the running one. Until then its nodes are not running
        // and their listeners would hear nothing.
        d->mainLoop();
        ed = d->getEventDispatcher();
        Trace::get().setCapture(true);
        // Cleared last, so a test sees no trace lines from the start of the scene.
        Trace::get().clearCaptured();
    }
    void TearDown() override {
        d->reset();
        d->setOpenGLView(nullptr);
        Trace::get().setCapture(false);
        Trace::get().clearCaptured();
        setLogEcho(true);
    }
    void frame() { d->mainLoop(); }
    // Tap in design coordinates (origin lower-left).
    void down(float x, float y, int id = 0) { view->queueTouchBegin(id, x, 768 - y); }
    // The helpers flip y but do not scale: y = 20 is queued as 748. A test that changes the frame
    // size has to queue pixels itself.
    void move(float x, float y, int id = 0) { view->queueTouchMove(id, x, 768 - y); }
    void up(float x, float y, int id = 0) { view->queueTouchEnd(id, x, 768 - y); }

    // The claim is what onTouchBegan returns, and it decides whether the listener hears the moves
    // and the end of that finger. Swallowing works only together with a claim. The name is
    // captured by value because the lambdas outlive this call.
    EventListenerTouchOneByOne* oneByOne(Node* node, const std::string& name, bool claim, bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        ed->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // Logs releases only, so a press followed by a release leaves one entry, made of the name and
    // the number of the key code.
    EventListenerKeyboard* keys(Node* node, const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [this, name](EventKeyboard::KeyCode k, Event*) {
            log.push_back(name + ":" + std::to_string(static_cast<int>(k)));
        };
        ed->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    Director* d = nullptr;
    GLView* view = nullptr;
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    EventDispatcher* ed = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(EventsTest, FrontMostInDrawOrderHearsFirstAndOneByOneBeforeAllAtOnce) {
    Node* back = Node::create();
    Node* front = Node::create();
    Node* middle = Node::create();
    Node* behindParent = Node::create();
    layer->addChild(back, 1);
    layer->addChild(front, 10);
    layer->addChild(middle, 5);
    middle->addChild(behindParent, -1);  // drawn before its parent
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) {
        log.push_back("all.began:" + std::to_string(t.size()));
    };
    ed->addEventListenerWithSceneGraphPriority(all, front);  // the front-most node, yet last
    // The listeners are added in a mixed order, so a result that followed the order of adding
    // would not match.
    oneByOne(back, "back", false);
    oneByOne(behindParent, "behind", false);
    oneByOne(middle, "middle", false);
    oneByOne(front, "front", false);
    oneByOne(layer, "layer", false);
    auto* fixedLow = EventListenerTouchOneByOne::create();
    fixedLow->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("fixed-1");
        return false;
    };
    // Scene-graph listeners sit between the fixed priorities: a negative one is heard before all
    // of them, a positive one after.
    ed->addEventListenerWithFixedPriority(fixedLow, -1);
    auto* fixedHigh = EventListenerTouchOneByOne::create();
    fixedHigh->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("fixed+1");
        return false;
    };
    ed->addEventListenerWithFixedPriority(fixedHigh, 1);

    down(100, 100);
    frame();
    // The draw walk is layer, back, behind, middle, front, and the scene-graph part of this list
    // is its reverse. Nobody claims the touch, so each one-by-one listener gets to hear the
    // beginning.
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-1", "front.began", "middle.began", "behind.began", "back.began",
                                             "layer.began", "fixed+1", "all.began:1"}));
    // Z changed at run time changes who is in front.
    log.clear();
    // Finger 0 has to leave first. Multi-touch is off, so a second finger would be ignored while
    // the first is down.
    up(100, 100);
    back->setLocalZOrder(20);
    down(100, 100, 1);
    frame();
    ASSERT_GE(log.size(), 2u);
    // Entry 0 is the fixed listener with priority -1; back, now at z 20, comes ahead of front at z
    // 10.
    EXPECT_EQ(log[1], "back.began");
}

TEST_F(EventsTest, ClaimingAndSwallowing) {
    Node* back = Node::create();
    Node* front = Node::create();
    layer->addChild(back, 1);
    layer->addChild(front, 2);
    oneByOne(back, "back", true);
    auto* f = oneByOne(front, "front", true, false);
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { log.push_back("all.began"); };
    all->onTouchesEnded = [&](const std::vector<Touch*>&, Event*) { log.push_back("all.ended"); };
    ed->addEventListenerWithSceneGraphPriority(all, layer);

    // Both claim, nothing swallowed: both hear moves and the end.
    down(10, 10);
    move(20, 20);
    up(20, 20);
    frame();
    // There is no all.moved because that listener has no handler for moves.
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "back.began", "all.began", "front.moved", "back.moved",
                                             "front.ended", "back.ended", "all.ended"}));

    // The front one swallows: the touch goes no further.
    log.clear();
    f->setSwallowTouches(true);
    down(10, 10);
    up(10, 10);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.ended"}));

    // A swallowing listener that does not claim swallows nothing.
    log.clear();
    // The swallow flag is still set from the step before, so only the missing claim lets the touch
    // through to the others. Front then hears neither the move nor the end.
    f->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("front.began");
        return false;
    };
    down(10, 10);
    move(12, 12);
    up(10, 10);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "back.began", "all.began", "back.moved", "back.ended",
                                             "all.ended"}));
}

TEST_F(EventsTest, DisabledListenerHearsAndSwallowsNothing) {
    Node* back = Node::create();
    Node* front = Node::create();
    layer->addChild(back, 1);
    layer->addChild(front, 2);
    oneByOne(back, "back", true);
    auto* f = oneByOne(front, "front", true, true);
    f->setEnabled(false);
    down(10, 10);
    up(10, 10);
    frame();
    // Front would claim and swallow if it were enabled, so hearing back at all shows that it was
    // skipped.
    EXPECT_EQ(log, (std::vector<std::string>{"back.began", "back.ended"}));

    // Disabled while holding a claim: it hears nothing more, and the claim
    // does not carry over to the next finger with the same id.
    log.clear();
    f->setEnabled(true);
    down(10, 10);
    frame();
    // The finger is still down and claimed at this point. Its end is not delivered to the disabled
    // listener, yet it must still take the id off the claim list.
    f->setEnabled(false);
    move(11, 11);
    up(11, 11);
    frame();
    f->setEnabled(true);
    EXPECT_TRUE(f->getClaimedTouchIds().empty());
    // Back is silent throughout: front swallowed the beginning while it was enabled, so back never
    // claimed the finger and gets no move or end either.
    EXPECT_EQ(log, (std::vector<std::string>{"front.began"}));
}

TEST_F(EventsTest, ListenersOfNodesNotRunningArePausedAndDieWithTheirNode) {
    Node* off = Node::create();
    // The node has no parent yet, and the frames below drain the pool, so the test needs its own
    // reference.
    off->retain();
    oneByOne(off, "off", true);
    down(10, 10);
    up(10, 10);
    frame();
    EXPECT_TRUE(log.empty());
    // Adding the node to a running layer makes it run, and that wakes the listener registered
    // earlier.
    layer->addChild(off);
    down(10, 10);
    up(10, 10);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"off.began", "off.ended"}));
    log.clear();
    off->removeFromParent();
    EXPECT_FALSE(ed->hasEventListenersForTarget(off));
    // Removal took the listeners away for good: the node runs again, but nothing brings them back.
    layer->addChild(off);
    down(10, 10);
    up(10, 10);
    frame();
    EXPECT_TRUE(log.empty());
    off->release();
    // Paused with a paused node.
    Node* n = Node::create();
    layer->addChild(n);
    oneByOne(n, "n", false);
    n->pause();
    down(10, 10);
    up(10, 10);
    frame();
    n->resume();
    down(10, 10);
    up(10, 10);
    frame();
    // One entry for two taps: the first came while the node was paused. No end is logged because
    // the listener does not claim.
    EXPECT_EQ(log, (std::vector<std::string>{"n.began"}));
}

TEST_F(EventsTest, AddRemoveAndEnableDuringDeliveryAreSafe) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    layer->addChild(a, 3);
    layer->addChild(b, 2);
    layer->addChild(c, 1);
    EventListenerTouchOneByOne* lb = oneByOne(b, "b", false);
    EventListenerTouchOneByOne* lc = oneByOne(c, "c", false);
    EventListenerTouchOneByOne* added = nullptr;
    auto* la = EventListenerTouchOneByOne::create();
    la->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a.began");
        // The changes are made on the first touch only; added doubles as the flag for that.
        if (!added) {
            ed->removeEventListener(lb);
            lc->setEnabled(false);
            added = oneByOne(layer, "new", false);
            // The listener's own callback is still running here, so the dispatcher must keep it
            // alive until the callback returns.
            ed->removeEventListener(la);  // itself
        }
        return false;
    };
    ed->addEventListenerWithSceneGraphPriority(la, a);
    down(10, 10);
    up(10, 10);
    frame();
    // All changes take effect within the same touch: b is gone, c is disabled, and the listener
    // just added does not hear the touch during which it was added.
    EXPECT_EQ(log, (std::vector<std::string>{"a.began"}));
    log.clear();
    lc->setEnabled(true);
    down(10, 10);
    up(10, 10);
    frame();
    // Neither a nor b is registered any more. The node c is a child of the layer and is drawn
    // after it, so c hears before the new listener.
    EXPECT_EQ(log, (std::vector<std::string>{"c.began", "new.began"}));

    // A node removed by a listener in front of it hears nothing more.
    log.clear();
    auto* killer = EventListenerTouchOneByOne::create();
    killer->onTouchBegan = [&](Touch*, Event*) {
        c->removeFromParent();
        return false;
    };
    Node* top = Node::create();
    layer->addChild(top, 100);
    ed->addEventListenerWithSceneGraphPriority(killer, top);
    down(10, 10);
    frame();
    // c is enabled and would have come before the layer's listener, but its node left the tree
    // while the touch was being delivered.
    EXPECT_EQ(log, (std::vector<std::string>{"new.began"}));
}

TEST_F(EventsTest, GlobalSwitchStopsEverythingAndTracesChanges) {
    oneByOne(layer, "layer", true);
    keys(layer, "keys");
    ed->setEnabled(false);
    // The second call changes nothing, so it must not leave a second trace line.
    ed->setEnabled(false);
    down(10, 10);
    up(10, 10);
    view->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
    frame();
    EXPECT_TRUE(log.empty());
    ed->setEnabled(true);
    view->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
    frame();
    // Only the release queued after switching on arrives. The earlier one was dropped in the frame
    // that ran while the switch was off, not kept for later.
    EXPECT_EQ(log, (std::vector<std::string>{"keys:6"}));
    std::vector<std::string> sw;
    for (auto& l : Trace::get().captured())
        if (l.find("\"ev\":\"dispatcher\"") != std::string::npos) sw.push_back(l.substr(l.find("\"ev\"")));
    EXPECT_EQ(sw, (std::vector<std::string>{R"("ev":"dispatcher","enabled":false})",
                                            R"("ev":"dispatcher","enabled":true})"}));
}

TEST_F(EventsTest, BackKeyReachesEveryEnabledKeyListenerFrontMostFirst) {
    static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK) == 6);
    static_assert(EventKeyboard::KeyCode::KEY_BACK == EventKeyboard::KeyCode::KEY_ESCAPE);
    Node* bar = Node::create();
    Node* popup = Node::create();
    Node* hidden = Node::create();
    layer->addChild(bar, 100000);
    layer->addChild(popup, 500000);
    layer->addChild(hidden, 7);
    keys(layer, "scene");
    keys(bar, "bar");
    auto* p = keys(popup, "popup");
    p->onKeyReleased = [&](EventKeyboard::KeyCode k, Event* e) {
        log.push_back("popup:" + std::to_string(static_cast<int>(k)));
        e->stopPropagation();  // does not keep the back key from the others
    };
    keys(hidden, "disabled")->setEnabled(false);
    Node* elsewhere = Node::create();  // in no running scene
    elsewhere->retain();
    keys(elsewhere, "elsewhere");
    view->queueKeyPressed(EventKeyboard::KeyCode::KEY_BACK);
    // Both halves of the key stroke are queued, but the listeners log only the release.
    view->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
    frame();
    // The order follows z: 500000, 100000, then the layer itself. The disabled listener and the
    // one outside the running scene are missing.
    EXPECT_EQ(log, (std::vector<std::string>{"popup:6", "bar:6", "scene:6"}));
    // Other keys honour stopPropagation.
    log.clear();
    view->queueKeyReleased(EventKeyboard::KeyCode::KEY_A);
    frame();
    // The popup is in front and stops the event, so its own entry is the only one.
    EXPECT_EQ(log.size(), 1u);
    elsewhere->release();
}

TEST_F(EventsTest, MultiTouchSwitchAndBatches) {
    auto* all = EventListenerTouchAllAtOnce::create();
    std::vector<std::string> batches;
    auto rec = [&](const char* kind) {
        // kind must be copied, since it is a parameter of rec and gone once rec returns. batches
        // belongs to the test and can be held by reference.
        return [&, kind](const std::vector<Touch*>& ts, Event*) {
            std::string s = kind;
            for (Touch* t : ts) s += " " + std::to_string(t->getID());
            batches.push_back(s);
        };
    };
    all->onTouchesBegan = rec("began");
    all->onTouchesMoved = rec("moved");
    all->onTouchesEnded = rec("ended");
    ed->addEventListenerWithSceneGraphPriority(all, layer);

    EXPECT_FALSE(view->isMultipleTouchEnabled());
    down(10, 10, 0);
    down(20, 20, 1);  // ignored: multi-touch is off
    frame();
    move(11, 11, 0);
    move(21, 21, 1);
    frame();
    up(11, 11, 0);
    up(21, 21, 1);
    frame();
    // Finger 1 was refused at its beginning, so its move and end are ignored as well.
    EXPECT_EQ(batches, (std::vector<std::string>{"began 0", "moved 0", "ended 0"}));

    batches.clear();
    view->setMultipleTouchEnabled(true);
    down(10, 10, 0);
    down(20, 20, 1);
    frame();
    move(11, 11, 0);
    move(21, 21, 1);
    frame();
    up(11, 11, 0);
    up(21, 21, 1);
    frame();
    // Fingers queued in the same frame arrive in one call, in the order they were queued.
    EXPECT_EQ(batches, (std::vector<std::string>{"began 0 1", "moved 0 1", "ended 0 1"}));
    EXPECT_EQ(view->getActiveTouchCount(), 0u);
}

TEST_F(EventsTest, TouchLocationsAreDesignCoordinates) {
    view->setFrameSize(2048, 1536);
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    Vec2 began, moved, start, delta;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event* e) {
        began = t->getLocation();
        EXPECT_EQ(e->getCurrentTarget(), layer);
        // The claim is needed here, as the moves would otherwise not reach this listener.
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        moved = t->getLocation();
        start = t->getStartLocation();
        delta = t->getDelta();
    };
    ed->addEventListenerWithSceneGraphPriority(l, layer);
    view->queueTouchBegin(0, 200, 1536 - 100);  // frame pixels, origin top-left
    frame();
    view->queueTouchMove(0, 300, 1536 - 300);
    frame();
    // The frame is twice the design size. The first point is x = 200 / 2 = 100 and y = 768 - 1436
    // / 2 = 50; the second is x = 150 and y = 768 - 1236 / 2 = 150.
    EXPECT_FLOAT_EQ(began.x, 100);
    EXPECT_FLOAT_EQ(began.y, 50);
    EXPECT_FLOAT_EQ(moved.x, 150);
    EXPECT_FLOAT_EQ(moved.y, 150);
    EXPECT_EQ(start, began);
    // The delta is the step from the previous location, (150 - 100, 150 - 50), also in design
    // units.
    EXPECT_FLOAT_EQ(delta.x, 50);
    EXPECT_FLOAT_EQ(delta.y, 100);
}

TEST_F(EventsTest, ANodeRemovingItselfFromItsOwnListenerIsSafe) {
    Node* button = Node::create();
    layer->addChild(button, 1);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("began");
        button->removeFromParent();  // its listeners go with it
        // The claim comes from a listener that has just been removed, so it must not bring the end
        // of the touch to it. The layer behind still hears the whole touch.
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { log.push_back("ended"); };
    ed->addEventListenerWithSceneGraphPriority(l, button);
    oneByOne(layer, "layer", true);
    down(10, 10);
    frame();
    up(10, 10);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"began", "layer.began", "layer.ended"}));
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

// The hearing order of scene-graph listeners is the draw order read
// backwards, whatever the shape of the tree: random trees with negative z,
// ties and z changed after adding, checked against the order in which
// Node::visit draws the nodes.
TEST_F(EventsTest, HearingOrderIsTheReverseOfTheDrawWalkInRandomTrees) {
    // Records the real draw order: each node appends itself when the walk reaches it. walk has to
    // be set before the tree is visited.
    struct Drawn : Node {
        std::vector<const Node*>* walk = nullptr;
        void draw(Renderer*, const AffineTransform&, uint32_t) override { walk->push_back(this); }
    };
    // A fixed seed gives the same trees in every run, so a failing trial can be repeated by its
    // number.
    std::mt19937 rng(20261227);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    // Repeated values make ties between siblings common: three of the ten entries are 0.
    const int zs[] = {-3, -1, -1, 0, 0, 0, 1, 2, 2, 7};
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Nodes of the previous trial still point at its walk, which no longer exists, so they
        // must leave the tree before the next visit.
        layer->removeAllChildren();
        std::vector<const Node*> walk;
        std::vector<Node*> nodes{layer};
        for (int i = 0; i < 60; ++i) {
            auto* n = new Drawn();
            n->walk = &walk;
            n->autorelease();
            // The parent is any node so far, the layer included, which gives both deep and wide
            // trees.
            nodes[pick(nodes.size())]->addChild(n, zs[pick(std::size(zs))]);
            nodes.push_back(n);
        }
        // Index 0 is the layer, which is left out. With 61 nodes, pick(60) returns 0 to 59 and the
        // index runs from 1 to 60.
        for (int i = 0; i < 10; ++i) nodes[1 + pick(nodes.size() - 1)]->setLocalZOrder(zs[pick(std::size(zs))]);

        // Listeners on some nodes, a few nodes with two; one on a node that
        // is not in the scene hears nothing.
        log.clear();
        std::vector<std::pair<const Node*, std::string>> listeners;
        for (int i = 0; i < 14; ++i) {
            Node* n = nodes[1 + pick(nodes.size() - 1)];
            const std::string name = "L" + std::to_string(i);
            // The listeners do not claim, so a tap leaves exactly one entry for each of them.
            oneByOne(n, name, false);
            listeners.emplace_back(n, name + ".began");
        }
        Node* outside = Node::create();
        outside->addChild(Node::create());
        oneByOne(outside, "outside", false);

        down(10, 10, trial);
        frame();
        up(10, 10, trial);
        frame();

        // Frames do not draw by default, so this visit fills the walk. It comes after the touch
        // was delivered, so the dispatcher had to find its order without a draw before it. Drawn
        // ignores the null renderer.
        scene->visit(nullptr, AffineTransform::identity(), 0);
        auto drawnAt = [&](const Node* n) { return std::find(walk.begin(), walk.end(), n) - walk.begin(); };
        // Sorts the node drawn last to the front. The sort has to be stable, because two listeners
        // on one node compare equal and are expected in the order they were added.
        std::stable_sort(listeners.begin(), listeners.end(),
                         [&](const auto& a, const auto& b) { return drawnAt(a.first) > drawnAt(b.first); });
        std::vector<std::string> expected;
        for (const auto& l : listeners) expected.push_back(l.second);
        // The listener on the outside node is not in the expected list, so an entry from it would
        // fail the comparison too.
        EXPECT_EQ(log, expected);
    }
}
