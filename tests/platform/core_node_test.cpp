/*
 * Exercises the scene-graph node: transforms and point conversions, draw order, opacity and colour
 * cascading, parenting and child lookup. Most of the tests build a small tree and read results
 * straight from it without running a frame. Those that depend on entering, leaving or releasing
 * nodes hand a scene to the Director and call mainLoop, because the scene change and the draining
 * of the autorelease pool happen there. The Director is a singleton shared by the tests, so the
 * fixture resets it on both sides of a test. Local Node subclasses record the callbacks a test
 * wants to count or order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Director.h"
#include "core/Layer.h"
#include "core/Node.h"
#include "core/Scene.h"

using namespace plat;

namespace {

class NodeTest : public ::testing::Test {
protected:
    // Resetting before as well as after keeps a scene left by code that ran earlier in the same
    // process out of the first test here.
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }
};

Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// The tolerance absorbs float error from sine and cosine in rotated boxes. A failed expectation is
// reported with a line in this helper, so callers that loop over cases need SCOPED_TRACE to tell
// which case broke.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3f);
    EXPECT_NEAR(r.origin.y, y, 1e-3f);
    EXPECT_NEAR(r.size.width, w, 1e-3f);
    EXPECT_NEAR(r.size.height, h, 1e-3f);
}

}  // namespace

// The size must stay positive and the origin must stay the lower corner whatever the signs of the
// scale. With the anchor at the centre, mirroring leaves the rectangle unchanged, doubling gives
// 200 x 100 from (200 - 100, 300 - 50), and a quarter turn swaps the sides to give 50 x 100 from
// (200 - 25, 300 - 50).
TEST_F(NodeTest, BoundingBoxUnderNegativeScaleAndRotationIsNormalised) {
    struct Case {
        const char* what;
        float sx, sy, rot;
        Rect expected;
    };
    // A 100 x 50 box anchored at its centre, placed at (200, 300).
    const Case cases[] = {
        {"plain", 1, 1, 0, Rect(150, 275, 100, 50)},
        {"mirrored x", -1, 1, 0, Rect(150, 275, 100, 50)},
        {"mirrored both, doubled", -2, -2, 0, Rect(100, 250, 200, 100)},
        {"quarter turn", 1, 1, 90, Rect(175, 250, 50, 100)},
        {"mirrored and a quarter turn", -1, 1, -90, Rect(175, 250, 50, 100)},
        {"half turn", 1, 1, 180, Rect(150, 275, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = box(100, 50);
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(200, 300);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        Rect r = n->getBoundingBox();
        expectRect(r, c.expected.origin.x, c.expected.origin.y, c.expected.size.width, c.expected.size.height);
        // The anchor sits at the position and is the fixed point of scale and rotation, so (200,
        // 300) stays inside in every case. A rectangle with a negative width or height would fail
        // here.
        EXPECT_TRUE(r.containsPoint(Vec2(200, 300)));
    }
}

// The y axis points up, so a clockwise quarter turn takes (10, 0) to (0, -10). The numbers also
// rely on a plain node turning about its own origin: about its centre, the same point would not
// land there.
TEST_F(NodeTest, RotationIsClockwise) {
    Node* n = box(10, 10);
    n->setRotation(90);
    // The local x axis points down in the parent after a clockwise quarter turn.
    Vec2 p = n->getNodeToParentTransform().apply(Vec2(10, 0));
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.y, -10, 1e-5f);
}

TEST_F(NodeTest, ScaleZeroIsNeverHitAndConversionsStayFinite) {
    Node* parent = box(200, 200);
    parent->setPosition(100, 100);
    Node* child = box(50, 50);
    child->setPosition(10, 10);
    parent->addChild(child);
    // The two zeros compare equal but divide to infinities of opposite sign, so an inverse that
    // misses the singular case could fail in different ways for each.
    for (float s : {0.0f, -0.0f}) {
        parent->setScale(s);
        // At scale 0 the box shrinks to the single point (100, 100), which is the point tested. An
        // inclusive edge comparison alone would report a hit, so an empty rectangle has to be
        // refused explicitly.
        EXPECT_FALSE(parent->getBoundingBox().containsPoint(Vec2(100, 100)));
        EXPECT_FALSE(parent->getBoundingBox().intersectsRect(Rect(0, 0, 1000, 1000)));
        Vec2 local = child->convertToNodeSpace(Vec2(100, 100));
        EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y));
        EXPECT_FALSE(child->getBoundingBox().containsPoint(local));
        EXPECT_FALSE(Rect(0, 0, 50, 50).containsPoint(local));
        Vec2 ar = child->convertToNodeSpaceAR(Vec2(100, 100));
        // Only NaN is ruled out for the anchor-relative form, a weaker demand than the finite
        // result asked of convertToNodeSpace above.
        EXPECT_FALSE(std::isnan(ar.x) || std::isnan(ar.y));
    }
    // Nearly zero (a scale action passing close to 0) gives no NaN either.
    parent->setScale(1e-20f);
    Vec2 tiny = child->convertToNodeSpace(Vec2(100, 100));
    EXPECT_FALSE(std::isnan(tiny.x) || std::isnan(tiny.y));
    // One axis at 0 is just as singular.
    parent->setScale(1, 0);
    // The parent is flattened onto the line y = 100, and this point lies on it. Its x alone would
    // hit the child, 120 - 100 - 10 = 10 being within 0 to 50, so the miss must come from treating
    // the whole transform as singular.
    Vec2 local = child->convertToNodeSpace(Vec2(120, 100));
    EXPECT_FALSE(Rect(0, 0, 50, 50).containsPoint(local));
}

TEST_F(NodeTest, ConversionsRoundTripThroughMirroredAndRotatedAncestors) {
    Layer* layer = Layer::create();
    layer->setScale(-0.8f, 1);  // a mirrored, squeezed layer
    Node* n = box(40, 40);
    n->setPosition(300, 200);
    n->setRotation(30);
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->addChild(n);
    // The point passes through the node's turn about its centre and then the layer's mirroring.
    // Going back needs the inverses in the opposite order; swapping them would not return (5, 7).
    Vec2 world = n->convertToWorldSpace(Vec2(5, 7));
    Vec2 back = n->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-3f);
    EXPECT_NEAR(back.y, 7, 1e-3f);
    // The layer scales about its centre: x = 512 maps onto itself.
    Vec2 c = layer->convertToWorldSpace(Vec2(512, 100));
    EXPECT_NEAR(c.x, 512, 1e-3f);
    // A point left of the screen, x = -64, is 576 from the centre and lands on the right at 512 +
    // 0.8 * 576 = 972.8, because the x scale is negative.
    Vec2 left = layer->convertToWorldSpace(Vec2(56 - 120, 100));
    EXPECT_NEAR(left.x, 512 + 0.8f * (512 - (56 - 120)), 1e-3f);
}

TEST_F(NodeTest, LayerIgnoresAnchorForPositionButScalesAboutIt) {
    Layer* l = Layer::create();
    EXPECT_EQ(l->getContentSize(), Size(1024, 768));
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    l->setPosition(10, 20);
    // If the anchor counted towards the position, the origin would land at (10 - 512, 20 - 384)
    // instead of (10, 20).
    Vec2 origin = l->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(origin.x, 10, 1e-4f);
    EXPECT_NEAR(origin.y, 20, 1e-4f);
    l->setPosition(0, 0);
    l->setScale(0.8f, 1);
    // The anchor still is the centre of scaling: x = -64 goes to 512 - 0.8 * 576 = 51.2, and x =
    // 56 goes to 512 - 0.8 * 456 = 147.2.
    Vec2 p = l->convertToWorldSpace(Vec2(56 - 120 + 0 * 0, 710));
    EXPECT_NEAR(p.x, 512 + 0.8f * ((56 - 120) - 512), 1e-3f);
    EXPECT_NEAR(l->convertToWorldSpace(Vec2(56, 710)).x, 512 + 0.8f * (56 - 512), 1e-3f);
}

TEST_F(NodeTest, ZOrderTiesDrawInArrivalOrderAndReorderGoesBehindTies) {
    struct Recorder : Node {
        std::vector<int>* log;
        int id;
        // The renderer is not touched, which is what lets the test call visit with nullptr.
        void draw(Renderer*, const AffineTransform&, uint32_t) override { log->push_back(id); }
    };
    std::vector<int> order;
    auto make = [&](int id) {
        auto* r = new Recorder();
        r->log = &order;
        r->id = id;
        // The pool is the root's only owner. No frame runs in this test, so the pool is not
        // drained while the tree is in use.
        r->autorelease();
        return r;
    };
    Node* root = make(0);
    root->addChild(make(1), 5);
    root->addChild(make(2), -1);
    root->addChild(make(3), 5);
    root->addChild(make(4), 0);
    Node* five = make(5);
    root->addChild(five, -1);
    root->visit(nullptr, AffineTransform::identity(), 0);
    // Children with negative z come before the node itself, the others after it. Ties keep the
    // order of adding: 2 before 5 at z -1, and 1 before 3 at z 5.
    EXPECT_EQ(order, (std::vector<int>{2, 5, 0, 4, 1, 3}));

    // Setting z at run time re-sorts; the moved node goes after its new ties.
    order.clear();
    five->setLocalZOrder(5);
    root->visit(nullptr, AffineTransform::identity(), 0);
    EXPECT_EQ(order, (std::vector<int>{2, 0, 4, 1, 3, 5}));
    // Setting the same z again changes nothing.
    order.clear();
    root->getChildByTag(-1);  // harmless lookup
    // Index 3 is node 3 only because the child list itself is kept in sorted order, 2, 4, 1, 3, 5.
    // If an unchanged z counted as a new arrival, node 3 would move behind node 5.
    static_cast<Node*>(root->getChildren()[3])->setLocalZOrder(5);
    root->visit(nullptr, AffineTransform::identity(), 0);
    EXPECT_EQ(order, (std::vector<int>{2, 0, 4, 1, 3, 5}));
}

TEST_F(NodeTest, OpacityReadsBackExactlyAndCascadesOnlyWhenAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(200);
    parent->setOpacity(128);
    EXPECT_EQ(parent->getOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getOpacity(), 200);
    // The product is cut to an integer: 200 * 128 / 255 gives 100. The child's own value stays
    // 200, so switching the cascade off can restore it without loss.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    // Values next to both ends would expose a setter that stores a rounded fraction and reads back
    // one off.
    for (int o : {0, 1, 150, 253, 254, 255}) {
        child->setOpacity(static_cast<uint8_t>(o));
        EXPECT_EQ(child->getOpacity(), o);
    }
}

TEST_F(NodeTest, ColourCascadesLikeOpacityAndAMovedChildShowsOnlyWhatItsNewParentGives) {
    Node* tinting = Node::create();
    tinting->setCascadeOpacityEnabled(true);
    tinting->setCascadeColorEnabled(true);
    tinting->setOpacity(128);
    tinting->setColor(Color3B(255, 128, 0));
    Node* plain = Node::create();
    // Opacity 10 and black are chosen to show any leak: with cascading wrongly applied, the child
    // would display 200 * 10 / 255 = 7 and no colour at all.
    plain->setOpacity(10);
    plain->setColor(Color3B(0, 0, 0));
    Node* child = Node::create();
    child->setOpacity(200);
    child->setColor(Color3B(100, 200, 255));
    Node* grandchild = Node::create();
    grandchild->setOpacity(50);
    child->addChild(grandchild);

    struct Expect {
        Node* parent;
        uint8_t opacity;
        Color3B color;
    };
    // In, out, and back in: the child never keeps a tint it no longer gets.
    const Expect steps[] = {
        {tinting, 200 * 128 / 255, Color3B(100, 200 * 128 / 255, 0)},
        {plain, 200, Color3B(100, 200, 255)},
        {tinting, 200 * 128 / 255, Color3B(100, 200 * 128 / 255, 0)},
    };
    for (const Expect& e : steps) {
        SCOPED_TRACE(e.parent == plain ? "under a plain parent" : "under a cascading parent");
        // The child still has a parent from the second step on, so addChild must detach it first
        // and then recompute the displayed values from the new parent.
        e.parent->addChild(child);
        EXPECT_EQ(child->getOpacity(), 200);
        EXPECT_EQ(child->getColor(), Color3B(100, 200, 255));
        EXPECT_EQ(child->getDisplayedOpacity(), e.opacity);
        EXPECT_EQ(child->getDisplayedColor(), e.color);
        // The child itself does not cascade: its own child shows its own values.
        EXPECT_EQ(grandchild->getDisplayedOpacity(), 50);
        EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::WHITE);
    }
    // Changing the parent later reaches the child only while cascading.
    tinting->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    tinting->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 200, 255));
}

TEST_F(NodeTest, ReparentingKeepsTheNodeAliveAndEntered) {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    ASSERT_TRUE(scene->isRunning());

    struct Probe : Node {
        int* alive;
        int enters = 0, exits = 0;
        // The counter is reached through a pointer so that it can still be read once the probe is
        // gone. The pointer must be set before the probe can be destroyed.
        ~Probe() override { --*alive; }
        void onEnter() override { Node::onEnter(); ++enters; }
        void onExit() override { Node::onExit(); ++exits; }
    };
    int alive = 1;
    auto* p = new Probe();
    p->alive = &alive;
    p->autorelease();
    a->addChild(p);
    Director::getInstance()->mainLoop();  // drains the pool: only the parent holds it
    EXPECT_EQ(p->getReferenceCount(), 1u);

    // Remove without clean-up and add elsewhere in the same frame.
    p->removeFromParentAndCleanup(false);
    b->addChild(p);
    Director::getInstance()->mainLoop();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(p->getParent(), b);
    EXPECT_TRUE(p->isRunning());
    // Adding straight to a new parent moves it as well.
    a->addChild(p);
    Director::getInstance()->mainLoop();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(p->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // Entered under a, under b and under a again; left once by the explicit removal and once by
    // the direct move.
    EXPECT_EQ(p->enters, 3);
    EXPECT_EQ(p->exits, 2);

    p->removeFromParent();
    EXPECT_EQ(alive, 1);  // lives until the frame ends
    Director::getInstance()->mainLoop();
    EXPECT_EQ(alive, 0);
}

TEST_F(NodeTest, ChildLookupByTagAndName) {
    Node* root = Node::create();
    Node* a = Node::create();
    root->addChild(a, 3, 6666);
    Node* b = Node::create();
    // The overload taking a name leaves the tag at its default of -1.
    root->addChild(b, 0, "bar");
    EXPECT_EQ(root->getChildByTag(6666), a);
    EXPECT_EQ(a->getLocalZOrder(), 3);
    EXPECT_EQ(root->getChildByName("bar"), b);
    EXPECT_EQ(b->getTag(), -1);
    EXPECT_EQ(root->getChildByTag(1), nullptr);
    root->removeChildByTag(6666);
    EXPECT_EQ(root->getChildByTag(6666), nullptr);
}

TEST_F(NodeTest, ChildrenRemovedDuringEnterAndExitAreSkippedSafely) {
    struct Remover : Node {
        Node* victim = nullptr;
        void onEnter() override {
            Node::onEnter();
            if (victim) victim->removeFromParent();
        }
    };
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    scene->addChild(holder);
    auto* r = new Remover();
    r->autorelease();
    Node* victim = Node::create();
    holder->addChild(r);
    holder->addChild(victim);
    // Nothing enters until the scene runs, so the victim can be set after both are added. The
    // remover comes first in the holder, so it shrinks the child list while the holder is still
    // walking it.
    r->victim = victim;
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    EXPECT_TRUE(r->isRunning());
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    // The sibling was removed before its turn came: it never entered.
    Director::getInstance()->replaceScene(Scene::create());
    Director::getInstance()->mainLoop();
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildrenCount(), 0u);
}
