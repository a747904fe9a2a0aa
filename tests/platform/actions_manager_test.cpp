// The action manager: stepping order, start values, counting, tags, stop
// calls, and safety when actions add, remove and kill things while stepping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/Node.h"

using namespace plat;

namespace {

// Drives the Director's shared ActionManager frame by frame and checks which actions start, update
// and stop, and in what order. Probe actions and small callbacks append to one log, which shows
// the order of events, while Tracked nodes raise a flag when they are destroyed. Many tests change
// the manager from inside a callback, so its lists and targets change while it is stepping through
// them. A test adds actions, ticks, then reads the log, the counts and the node values; teardown
// empties the manager before it releases the nodes.
constexpr float kDt = 1.0f / 60.0f;

// An interval action that writes what happens to it into a shared log.
class Probe : public ActionInterval {
public:
    // The log is borrowed and has to outlive the probe. The probe comes back autoreleased, so a
    // test may read it after its action has ended, as long as the pool has not been cleared.
    static Probe* create(float d, std::vector<std::string>* log, const std::string& name) {
        auto* p = new Probe;
        p->initWithDuration(d);
        p->_log = log;
        p->_name = name;
        p->autorelease();
        return p;
    }
    // The base call does the real start; leaving it out would log a start for an action that has
    // no target.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _log->push_back(_name + ":start");
    }
    // t is the fraction of the action that is done, so the first entry shows where it began and
    // the last whether it reached 1.
    void update(float t) override {
        updates.push_back(t);
        _log->push_back(_name + ":update");
    }
    void stop() override {
        _log->push_back(_name + ":stop");
        ActionInterval::stop();
    }
    std::vector<float> updates;

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

// A node that reports its destruction.
class Tracked : public Node {
public:
    // The flag must outlive the node, because the destructor writes to it.
    static Tracked* create(bool* destroyed) {
        auto* n = new Tracked;
        n->init();
        n->_destroyed = destroyed;
        n->autorelease();
        return n;
    }
    ~Tracked() override {
        if (_destroyed) *_destroyed = true;
    }

private:
    bool* _destroyed = nullptr;
};

size_t count(const std::vector<std::string>& log, const std::string& entry) {
    size_t n = 0;
    for (const auto& e : log) n += (e == entry);
    return n;
}

// log is shared by the probes and notes of one test. It is a fixture member, so it is still there
// when TearDown removes actions that point to it.
class ActionManagerTest : public ::testing::Test {
protected:
    ActionManager* am() { return Director::getInstance()->getActionManager(); }
    Node* make() {
        Node* n = Node::create();
        n->retain();
        _nodes.push_back(n);
        return n;
    }
    void run(Node* n, Action* a) { am()->addAction(a, n, false); }
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) am()->update(kDt);
    }
    void TearDown() override {
        am()->removeAllActions();
        for (Node* n : _nodes) n->release();
        AutoreleasePool::getInstance().clear();
    }
    std::vector<std::string> log;

private:
    std::vector<Node*> _nodes;
};

// The text is copied into the callback, but the log is held by pointer, since the callback runs
// long after this call returns.
CallFunc* note(std::vector<std::string>* log, const std::string& text) {
    return CallFunc::create([log, text] { log->push_back(text); });
}

TEST_F(ActionManagerTest, TargetsStepInOrderOfFirstActionAndReRegisterAfterEmptying) {
    Node* a = make();
    Node* b = make();
    Node* c = make();
    run(b, RepeatForever::create(Sequence::create(note(&log, "b"), nullptr)));
    run(a, Sequence::create(note(&log, "a"), nullptr));  // ends after one frame
    run(c, RepeatForever::create(Sequence::create(note(&log, "c"), nullptr)));
    // A second action on b does not move b in the order.
    run(b, RepeatForever::create(Sequence::create(note(&log, "b2"), nullptr)));
    tick();
    // b2 runs within b's turn, before a, although it was added last: the order is kept by target,
    // and actions follow in the order they were added to that target.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b2", "a", "c"}));

    // a's list emptied: a new action puts it at the end.
    log.clear();
    run(a, RepeatForever::create(Sequence::create(note(&log, "a"), nullptr)));
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b2", "c", "a"}));
}

TEST_F(ActionManagerTest, LaterActionWinsWithinAFrame) {
    Node* n = make();
    run(n, ScaleTo::create(1.0f, 2.0f));
    run(n, ScaleTo::create(1.0f, 3.0f));
    run(n, FadeTo::create(0.5f, 0));
    run(n, FadeTo::create(0.5f, 100));
    // Both scales and both fades write on the same steps, and the later action of each pair writes
    // last. Scale therefore ends on 3 and opacity on 100, with no mixing of the two.
    tick(61);
    EXPECT_EQ(n->getScaleX(), 3.0f);
    EXPECT_EQ(n->getOpacity(), 100);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, IntervalActionReadsStartValuesAtItsFirstStep) {
    Node* n = make();
    run(n, ScaleBy::create(0.5f, 2.0f));
    run(n, MoveBy::create(0.5f, Vec2(10, 0)));
    // Changed after the actions were added but before their first step.
    n->setScale(3.0f);
    n->setPosition(100, 100);
    // 31 steps finish both actions. The values read are 3 and (100, 100), so the ends are 3 * 2 =
    // 6 and 100 + 10 = 110; start values taken when the actions were added would give other
    // results.
    tick(31);
    EXPECT_FLOAT_EQ(n->getScaleX(), 6.0f);
    EXPECT_EQ(n->getPosition(), Vec2(110, 100));

    // A node that is not running keeps its actions waiting; they start from
    // the values it has when they first step.
    Node* m = make();
    m->setPosition(0, 0);
    // runAction() is used on purpose instead of run(): it takes the paused state from the node,
    // which is not running.
    m->runAction(MoveTo::create(0.5f, Vec2(50, 0)));
    m->runAction(ScaleTo::create(0.5f, 2.0f));
    EXPECT_TRUE(am()->isTargetPaused(m));
    tick(10);
    EXPECT_EQ(m->getPosition(), Vec2(0, 0));
    m->setPosition(40, 0);
    m->setScale(1.5f);
    am()->resumeTarget(m);
    tick(16);  // first step reads (40, 0), then 15 frames = half way
    // Half way from 40 to 50 is 45, and from 1.5 to 2 is 1.75. The ten ticks spent paused count
    // for nothing.
    EXPECT_NEAR(m->getPositionX(), 45.0f, 0.01f);
    EXPECT_NEAR(m->getScaleX(), 1.75f, 0.001f);
    tick(15);
    EXPECT_EQ(m->getPosition(), Vec2(50, 0));
    EXPECT_EQ(m->getScaleX(), 2.0f);
}

TEST_F(ActionManagerTest, CountsIncludeAZeroLengthSequenceUntilTheNextTick) {
    Node* n = make();
    run(n, Sequence::create(note(&log, "x"), nullptr));
    run(n, Sequence::create(std::vector<FiniteTimeAction*>{}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    // Adding an action runs nothing, even when it has no length; the callback waits for the next
    // tick.
    EXPECT_TRUE(log.empty());
    tick();
    EXPECT_EQ(log, std::vector<std::string>{"x"});
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, TagsFindAndRemoveActions) {
    Node* n = make();
    Action* a = DelayTime::create(1);
    a->setTag(7);
    Action* b = DelayTime::create(1);
    b->setTag(7);
    Action* c = DelayTime::create(1);
    c->setTag(9);
    run(n, a);
    run(n, b);
    run(n, c);
    EXPECT_EQ(n->getActionByTag(7), a);
    EXPECT_EQ(n->getActionByTag(9), c);
    EXPECT_EQ(n->getActionByTag(5), nullptr);
    // Removes only the first match, so b, with the same tag, is found next.
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), b);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    // a was removed, but the pool still holds it, so it can be added again. Now a and b both carry
    // tag 7 and have to go together, leaving c.
    n->runAction(a);
    n->stopAllActionsByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopAction(c);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, StopAllActionsStopsEveryRunningStepOnce) {
    Node* n = make();
    run(n, Sequence::create(Probe::create(1, &log, "seq1"), Probe::create(1, &log, "seq2"), nullptr));
    run(n, Spawn::create(Probe::create(1, &log, "spawnA"),
                         Sequence::create(Probe::create(2, &log, "spawnB"), nullptr), nullptr));
    run(n, RepeatForever::create(Probe::create(0.5f, &log, "forever")));
    run(n, Repeat::create(Probe::create(0.5f, &log, "repeat"), 10));
    run(n, EaseSineIn::create(Probe::create(1, &log, "eased")));
    run(n, Sequence::create(DelayTime::create(0.5f), Probe::create(1, &log, "notYet"), nullptr));
    // 20 steps are about 0.32 s. No probe has finished and no 0.5 s cycle has ended, so a single
    // stop per running probe is exact. seq2 would begin at 1 s and notYet at 0.5 s, so neither may
    // be stopped.
    tick(20);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    for (const char* name : {"seq1", "spawnA", "spawnB", "forever", "repeat", "eased"}) {
        EXPECT_EQ(count(log, std::string(name) + ":stop"), 1u) << name;
    }
    EXPECT_EQ(count(log, "seq2:start"), 0u);
    EXPECT_EQ(count(log, "seq2:stop"), 0u);
    EXPECT_EQ(count(log, "notYet:stop"), 0u);
    // Nothing more happens afterwards.
    size_t before = log.size();
    tick(60);
    EXPECT_EQ(log.size(), before);
}

TEST_F(ActionManagerTest, ActionRemovedBeforeItsFirstStepIsNeitherStartedNorStopped) {
    Node* n = make();
    Probe* p = Probe::create(1, &log, "p");
    run(n, p);
    // A stop without a start would make an action undo something it never did, so the log has to
    // stay empty.
    n->stopAction(p);
    tick(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionManagerTest, SequenceStopsAStepBeforeStartingTheNext) {
    Node* n = make();
    Probe* first = Probe::create(0.1f, &log, "a");
    Probe* second = Probe::create(0.1f, &log, "b");
    run(n, Sequence::create(first, second, nullptr));
    tick(20);
    ASSERT_EQ(count(log, "a:stop"), 1u);
    ASSERT_EQ(count(log, "b:stop"), 1u);
    // Gives the index of the first match, or the log's size when there is none.
    auto at = [&](const std::string& e) { return std::find(log.begin(), log.end(), e) - log.begin(); };
    EXPECT_LT(at("a:stop"), at("b:start"));
    // The probes can still be read here because the pool holds them. A first update at 0 shows
    // that the opening step reads no time, and a last one at exactly 1 that no fraction is left
    // over.
    EXPECT_EQ(first->updates.back(), 1.0f);
    EXPECT_EQ(second->updates.back(), 1.0f);
    EXPECT_EQ(first->updates.front(), 0.0f);
}

TEST_F(ActionManagerTest, RemoveSelfMidSequenceLetsTheFollowingStepsRunThatFrame) {
    Node* parent = make();
    bool destroyed = false;
    Tracked* child = Tracked::create(&destroyed);
    parent->addChild(child);  // the parent holds the only reference
    // Removal drops the child's actions while its own sequence is being stepped. The steps without
    // length still finish in that frame, but the probe, which needs time, gets no update.
    run(child, Sequence::create(note(&log, "before"), RemoveSelf::create(), note(&log, "after"),
                                Probe::create(1, &log, "later"), nullptr));
    AutoreleasePool::getInstance().clear();
    ASSERT_FALSE(destroyed);
    tick();
    EXPECT_EQ(log[0], "before");
    EXPECT_EQ(log[1], "after");
    EXPECT_EQ(count(log, "later:update"), 0u);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    AutoreleasePool::getInstance().clear();  // the parent handed its reference to the pool
    EXPECT_TRUE(destroyed);
    // The child is gone, so a target pointer left behind in the manager would be used here.
    tick(5);
}

TEST_F(ActionManagerTest, RemoveSelfInsideNestedActions) {
    Node* parent = make();
    Node* a = make();
    Node* b = make();
    parent->addChild(a);
    parent->addChild(b);
    // Nested sequences: the rest of the inner and then of the outer run.
    run(a, Sequence::create(Sequence::create(note(&log, "a1"), RemoveSelf::create(), note(&log, "a2"), nullptr),
                            note(&log, "a3"), DelayTime::create(1), note(&log, "a4"), nullptr));
    // A repeat ends its current cycle and starts no other.
    run(b, Repeat::create(Sequence::create(note(&log, "b1"), RemoveSelf::create(), note(&log, "b2"), nullptr), 3));
    // 100 ticks are well past the 1 s delay, so a4 would be in the log if the outer sequence had
    // gone on. b1 and b2 appear once although the repeat asks for three cycles.
    tick(100);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ActionManagerTest, RemoveSelfWithoutCleanupKeepsOtherActions) {
    Node* parent = make();
    Node* child = make();
    parent->addChild(child);
    // Passing false takes the child out of its parent but leaves its actions alone, so the move
    // added next still covers its full distance.
    run(child, RemoveSelf::create(false));
    run(child, MoveBy::create(0.5f, Vec2(10, 0)));
    tick(31);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getPosition(), Vec2(10, 0));
}

TEST_F(ActionManagerTest, NodeReleasedByItsOwnCallbackLivesUntilItsStepEnds) {
    bool destroyed = false;
    Tracked* n = Tracked::create(&destroyed);
    n->retain();
    AutoreleasePool::getInstance().clear();  // ours is the only reference
    // The callback gives up the last reference while its own sequence is being stepped. Place and
    // the other actions still touch the node in this frame, so the manager has to hold it until
    // the step is over.
    run(n, Sequence::create(CallFunc::create([&] { n->release(); }), Place::create(Vec2(3, 4)),
                            MoveBy::create(0.5f, Vec2(1, 0)), nullptr));
    run(n, ScaleTo::create(0.5f, 2));
    tick();
    // One tick is enough, although 0.5 s actions were still pending: the manager does not keep a
    // target alive from one frame to the next.
    EXPECT_TRUE(destroyed);
    tick(3);
}

TEST_F(ActionManagerTest, ActionsMayKillOtherTargetsWhileStepping) {
    Node* a = make();
    bool bGone = false, cGone = false;
    Tracked* b = Tracked::create(&bGone);
    Tracked* c = Tracked::create(&cGone);
    b->retain();
    c->retain();
    AutoreleasePool::getInstance().clear();
    // a runs first and drops the last references of b (later in the order)
    // and c (which also loses its actions first).
    run(a, Sequence::create(CallFunc::create([&] {
                                // c loses its actions before it is released and b does not, which
                                // covers a target with an emptied list and one whose node dies
                                // with actions still listed. Both come later in this same pass.
                                c->stopAllActions();
                                b->release();
                                c->release();
                            }),
                            nullptr));
    run(b, RepeatForever::create(Probe::create(1, &log, "b")));
    run(c, RepeatForever::create(Probe::create(1, &log, "c")));
    // b and c have to be skipped without a single update, since their nodes were given up before
    // their turn.
    tick();
    EXPECT_TRUE(bGone);
    EXPECT_TRUE(cGone);
    EXPECT_EQ(count(log, "b:update"), 0u);
    EXPECT_EQ(count(log, "c:update"), 0u);
    tick(3);
}

TEST_F(ActionManagerTest, ActionsAddedWhileSteppingRunInTheSameFrame) {
    Node* n = make();
    Node* other = make();
    Node* late = make();
    run(late, Probe::create(1, &log, "late"));  // first in the order
    run(n, Sequence::create(CallFunc::create([&] {
                                run(other, Probe::create(1, &log, "o"));
                                run(n, Sequence::create(note(&log, "own"), nullptr));
                                run(late, Sequence::create(note(&log, "late2"), nullptr));
                            }),
                            nullptr));
    tick();
    // other is new and is stepped after the rest; n's new action runs in
    // its own turn; late had its turn already, so its new action waits.
    EXPECT_EQ(log, (std::vector<std::string>{"late:start", "late:update", "own", "o:start", "o:update"}));
    tick();
    EXPECT_EQ(count(log, "late2"), 1u);
}

TEST_F(ActionManagerTest, ActionThatKeepsAddingActionsCannotHoldTheFrameUp) {
    Node* n = make();
    size_t calls = 0;
    std::function<void()> again;
    // The callback refers to the local variable again, so no copy of it may run once this function
    // has returned; the stop below removes the one still pending.
    again = [&] {
        ++calls;
        n->runAction(CallFunc::create(again));
    };
    run(n, CallFunc::create(again));
    tick();
    // The first call is the action added above; the others are new actions taken up in the same
    // frame until the limit is reached. With a limit of 3 that would be 4 calls, and the action
    // added by the last of them is left over.
    EXPECT_EQ(calls, 1 + ActionManager::kMaxNewStepsPerFrame);
    tick();
    // The leftover action counts as an ordinary step, followed by another full set of new ones:
    // with a limit of 3, 4 + 1 + 3 = 8 calls.
    EXPECT_EQ(calls, 2 + 2 * ActionManager::kMaxNewStepsPerFrame);
    n->stopAllActions();
    tick();
    EXPECT_EQ(calls, 2 + 2 * ActionManager::kMaxNewStepsPerFrame);
}

TEST_F(ActionManagerTest, RemovingEverythingFromACallbackIsSafe) {
    Node* a = make();
    Node* b = make();
    // y still runs because it has no length and follows the callback in the sequence already being
    // stepped. The other actions have not started, so they are dropped without a start.
    run(a, Sequence::create(note(&log, "x"), CallFunc::create([&] { am()->removeAllActions(); }),
                            note(&log, "y"), nullptr));
    run(a, Probe::create(1, &log, "a2"));
    run(b, Probe::create(1, &log, "b"));
    tick();
    EXPECT_EQ(count(log, "x"), 1u);
    EXPECT_EQ(count(log, "y"), 1u);
    EXPECT_EQ(count(log, "a2:start"), 0u);
    EXPECT_EQ(count(log, "b:start"), 0u);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    // The manager still works afterwards.
    run(b, Sequence::create(note(&log, "z"), nullptr));
    tick();
    EXPECT_EQ(count(log, "z"), 1u);
}

TEST_F(ActionManagerTest, StoppingItsOwnTargetFromAStepStopsTheRest) {
    Node* n = make();
    run(n, Sequence::create(Probe::create(0.1f, &log, "p"),
                            CallFunc::create([&] { n->stopAllActions(); }),
                            Probe::create(1, &log, "q"), nullptr));
    run(n, Probe::create(1, &log, "r"));
    // p needs 7 steps, so the callback runs within these 10. By then r has been started and gets
    // one stop, while p, already over, must not get a second.
    tick(10);
    EXPECT_EQ(count(log, "p:stop"), 1u);
    EXPECT_EQ(count(log, "r:stop"), 1u);
    EXPECT_EQ(count(log, "q:update"), 0u);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, PausedTargetsWait) {
    Node* n = make();
    run(n, MoveBy::create(0.5f, Vec2(30, 0)));
    tick(16);
    float x = n->getPositionX();
    am()->pauseTarget(n);
    // The paused frames add no time: 15 steps after resuming complete the 0.5 s, and the move ends
    // on exactly 30.
    tick(100);
    EXPECT_EQ(n->getPositionX(), x);
    am()->resumeTarget(n);
    tick(15);
    EXPECT_EQ(n->getPosition(), Vec2(30, 0));
}

TEST_F(ActionManagerTest, NullAndDuplicateActionsAreRefused) {
    Node* n = make();
    // A null action has to be ignored and must leave no entry behind.
    am()->addAction(nullptr, n, false);
    Action* d = DelayTime::create(1);
    run(n, d);
    run(n, d);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // The same action on a second node would be stepped twice a frame.
    Node* m = make();
    run(m, d);
    EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
    // Once it is over, it may run elsewhere.
    tick(70);
    run(m, d);
    EXPECT_EQ(m->getNumberOfRunningActions(), 1u);
}

// Callbacks that add, stop, remove and release at random while the manager
// steps: run under the address sanitizer, any dangling use shows up.
TEST_F(ActionManagerTest, RandomChurnFromCallbacksIsSafe) {
    uint32_t seed = 12345;
    // A fixed seed makes a failing run repeatable. The low bits of such a generator repeat
    // quickly, so they are shifted out. n must not be 0, because it is the divisor.
    auto rnd = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    Node* root = make();
    std::vector<Node*> pool;  // each holds one reference of ours, or null once released
    // Half of the nodes have a parent; the others die the moment we let go.
    for (int i = 0; i < 40; ++i) {
        Node* n = Node::create();
        n->retain();
        if (i % 2) root->addChild(n);
        pool.push_back(n);
    }
    // Drops the references left by create(), so that a release from a callback can really destroy
    // a node in mid-step.
    AutoreleasePool::getInstance().clear();
    std::function<FiniteTimeAction*(int)> randomAction = [&](int depth) -> FiniteTimeAction* {
        // Below depth 3 all nine kinds may come up; from there on only the six simple ones, which
        // ends the recursion.
        switch (rnd(depth > 2 ? 6 : 9)) {
            // The factor may be 0, so moves, scales and delays without length are mixed in as
            // well.
            case 0: return MoveBy::create(0.05f * rnd(5), Vec2(1, 1));
            case 1: return ScaleTo::create(0.05f * rnd(5), 1.5f);
            case 2: return DelayTime::create(0.05f * rnd(3));
            case 3: return CallFunc::create([&] {
                Node* t = pool[rnd(pool.size())];
                if (t) t->stopAllActions();
            });
            case 4: return CallFunc::create([&] {
                size_t i = rnd(pool.size());
                if (pool[i]) {
                    // Leave the parent first, while our reference still keeps the node alive. The
                    // slot is set to null afterwards so that later callbacks skip it. The node may
                    // well be the one this callback runs on.
                    pool[i]->removeFromParent();
                    pool[i]->release();
                    pool[i] = nullptr;
                }
            });
            case 5: return CallFunc::create([&] {
                Node* t = pool[rnd(pool.size())];
                // Adds to a random node in mid-step, perhaps to the one being stepped. Depth 3
                // gives a simple action, so no tree is built inside a callback.
                if (t) am()->addAction(randomAction(3), t, false);
            });
            // C++ does not fix the order in which arguments are evaluated, so the same seed can
            // build different trees with another compiler.
            case 6: return Sequence::create(randomAction(depth + 1), randomAction(depth + 1), randomAction(depth + 1),
                                            nullptr);
            case 7: return Spawn::create(randomAction(depth + 1), randomAction(depth + 1), nullptr);
            default: return Repeat::create(randomAction(depth + 1), 1 + rnd(3));
        }
    };
    for (int frame = 0; frame < 400; ++frame) {
        for (int k = 0; k < 5; ++k) {
            Node* t = pool[rnd(pool.size())];
            if (t) am()->addAction(randomAction(0), t, false);
        }
        if (frame % 7 == 0) {
            Node* t = pool[rnd(pool.size())];
            if (t) am()->addAction(RemoveSelf::create(rnd(2) == 0), t, false);
        }
        if (frame % 50 == 0) {
            size_t i = rnd(pool.size());
            // Refills a slot only if the one picked is empty, with the same odd and even rule for
            // parents as above.
            if (!pool[i]) {
                pool[i] = Node::create();
                pool[i]->retain();
                if (i % 2) root->addChild(pool[i]);
            }
        }
        // Clearing before each tick leaves no pool references that could keep a node or action
        // alive and hide a dangling use. The test has no checks of its own; it passes by getting
        // through.
        AutoreleasePool::getInstance().clear();
        tick();
    }
    for (Node*& n : pool) {
        if (n) n->release();
        n = nullptr;
    }
}

// A zero-length custom interval action is updated exactly once, at t = 1,
// wherever it runs.
TEST_F(ActionManagerTest, ZeroDurationIntervalActionGetsOneUpdate) {
    struct Case {
        const char* name;
        // Puts the probe inside the given composite and returns the action to run.
        std::function<Action*(Probe*)> wrap;
    };
    const std::vector<Case> cases = {
        {"alone", [](Probe* p) -> Action* { return p; }},
        {"sequence", [](Probe* p) -> Action* { return Sequence::create(DelayTime::create(0.1f), p, nullptr); }},
        {"sequence end", [](Probe* p) -> Action* { return Sequence::create(p, nullptr); }},
        {"spawn", [](Probe* p) -> Action* { return Spawn::create(DelayTime::create(0.2f), p, nullptr); }},
        {"eased sequence",
         [](Probe* p) -> Action* {
             // The elastic curve overshoots 1 and comes back, and the bounce curve below runs back
             // and forth. Eased time may thus pass the probe's moment again, which must not bring
             // a second update.
             return EaseElasticOut::create(Sequence::create(DelayTime::create(0.3f), p, DelayTime::create(0.3f), nullptr));
         }},
        {"bounce eased",
         [](Probe* p) -> Action* {
             return EaseBounceInOut::create(Sequence::create(DelayTime::create(0.5f), p, nullptr));
         }},
    };
    for (const Case& c : cases) {
        Node* n = make();
        // The probes share the name z, so entries of the case before would be counted too.
        log.clear();
        Probe* p = Probe::create(0, &log, "z");
        run(n, c.wrap(p));
        // The longest case lasts 0.6 s, or 37 steps, so the rest of the 90 would show any extra
        // update or stop.
        tick(90);
        // Stops the test on a wrong size, since the next check reads the first element.
        ASSERT_EQ(p->updates.size(), 1u) << c.name;
        EXPECT_EQ(p->updates[0], 1.0f) << c.name;
        EXPECT_EQ(count(log, "z:start"), 1u) << c.name;
        EXPECT_EQ(count(log, "z:stop"), 1u) << c.name;
    }
}

}  // namespace
