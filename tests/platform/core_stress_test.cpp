// Random tree surgery from inside timers, actions and touch callbacks, run
// under the sanitizers: nothing may touch a freed node, listener or timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/GLView.h"
#include "core/Layer.h"
#include "core/Scene.h"

using namespace plat;

namespace {

// Grows and cuts a node tree at random while the tree's own callbacks run. One operation picks two
// nodes from a fresh walk of the tree and adds, removes, moves or silences; each added node is
// armed with a timer, an action or a touch listener that starts another operation, possibly on the
// node whose callback is running. The test also operates from outside between frames. All choices
// draw from one xorshift state, which must start non-zero because zero would stay zero.
struct Rng {
    uint32_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

class Surgeon {
public:
    Surgeon(Layer* root, uint32_t seed) : _root(root), _rng{seed} {}

    // Every live node of the tree (the root included).
    std::vector<Node*> nodes() const {
        std::vector<Node*> out;
        collect(_root, out);
        return out;
    }

    // The walk puts the root first, so the list is never empty and the modulo in below() never
    // divides by zero. The raw pointers are used for this one operation only, since the next
    // change may free them.
    void operate() {
        std::vector<Node*> all = nodes();
        Node* a = all[_rng.below(static_cast<uint32_t>(all.size()))];
        Node* b = all[_rng.below(static_cast<uint32_t>(all.size()))];
        switch (_rng.below(12)) {
            case 0:
            case 9:
            case 10:
            case 11: {
                // Four of the twelve values add a node, so growth needs a cap: the last addition
                // happens at 300 nodes and makes 301.
                if (all.size() > 300) break;
                Node* n = Node::create();
                n->setContentSize(Size(50, 50));
                // The cast comes before the subtraction so that 0 gives -2 instead of wrapping
                // round as unsigned; the range is -2 to 2.
                a->addChild(n, static_cast<int>(_rng.below(5)) - 2);
                arm(n);
                break;
            }
            case 2:
                if (a != _root) a->removeFromParent();
                break;
            case 3:
                if (a != _root) a->removeFromParentAndCleanup(false);
                break;
            case 4:
                // Re-parent, unless that would put a node below itself.
                if (a != _root && !isAncestor(a, b)) b->addChild(a);
                break;
            case 5:
                a->setLocalZOrder(static_cast<int>(_rng.below(5)) - 2);
                break;
            case 6:
                a->setScale(_rng.below(3) == 0 ? 0.0f : 1.0f);
                break;
            case 7:
                if (a != _root) a->removeAllChildren();
                break;
            default:
                // Values 1 and 8 land here: the node stays in the tree but loses its timers and
                // actions.
                a->stopAllActions();
                a->unscheduleAllCallbacks();
                break;
        }
    }

    void arm(Node* n) {
        Surgeon* self = this;
        switch (_rng.below(3)) {
            case 0:
                // The interval is 0, 0.05, 0.10 or 0.15 seconds. This timer repeats, while the
                // sequence below operates once.
                n->schedule([self](float) { self->operate(); }, 0.05f * static_cast<float>(_rng.below(4)), "op");
                break;
            case 1:
                n->runAction(Sequence::create(DelayTime::create(0.05f * static_cast<float>(_rng.below(4))),
                                              CallFunc::create([self] { self->operate(); }), nullptr));
                break;
            default: {
                auto* l = EventListenerTouchOneByOne::create();
                l->setSwallowTouches(_rng.below(2) == 0);
                l->onTouchBegan = [self](Touch*, Event*) {
                    // Returning true claims the touch, so the end callback can follow even though
                    // this operation may have removed the node.
                    self->operate();
                    return true;
                };
                l->onTouchEnded = [self](Touch*, Event*) { self->operate(); };
                n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
                break;
            }
        }
    }

private:
    static void collect(Node* n, std::vector<Node*>& out) {
        out.push_back(n);
        for (Node* c : n->getChildren()) collect(c, out);
    }
    static bool isAncestor(const Node* a, const Node* b) {
        // The walk starts at b itself, so a node also counts as its own ancestor and is never
        // added to itself.
        for (const Node* p = b; p; p = p->getParent())
            if (p == a) return true;
        return false;
    }

    Layer* _root;
    Rng _rng;
};

}  // namespace

TEST(CoreStress, RandomSurgeryFromCallbacksStaysMemorySafe) {
    setLogEcho(false);
    Director* d = Director::getInstance();
    d->reset();
    GLView* view = GLView::create("stress");
    d->setOpenGLView(view);
    for (uint32_t seed : {1u, 7u, 42u, 2024u, 99u, 31337u}) {
        SCOPED_TRACE(seed);
        Scene* scene = Scene::create();
        Layer* root = Layer::create();
        scene->addChild(root);
        d->runWithScene(scene);
        d->mainLoop();
        Surgeon surgeon(root, seed);
        for (int i = 0; i < 30; ++i) surgeon.operate();
        for (int frame = 0; frame < 600; ++frame) {
            // Touches cycle over three frames: down, up, nothing.
            if (frame % 3 == 0) view->queueTouchBegin(0, 10, 758);
            if (frame % 3 == 1) view->queueTouchEnd(0, 10, 758);
            if (frame % 2 == 0) surgeon.operate();
            d->mainLoop();
            if (frame % 40 == 0) d->drawScene();
        }
        // Operations never detach the root, so it must still be running.
        EXPECT_TRUE(root->isRunning());
        // The callbacks hold a bare pointer to the surgeon, so the reset comes before it goes out
        // of scope.
        d->reset();
    }
    d->setOpenGLView(nullptr);
    setLogEcho(true);
}
