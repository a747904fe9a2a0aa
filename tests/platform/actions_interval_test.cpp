// Interval and instant actions: stackable moves, exact ends, the short way
// round, composites, long repeats without drift and zero-length bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "actions/ActionProgressTimer.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/Node.h"
#include "draw/ProgressTimer.h"
#include "draw/Sprite.h"

using namespace plat;

namespace {

// Steps interval and instant actions by hand in frames of 1/60 s and compares the node's state at
// chosen frames with worked values. The fixture gives an action to the Director's shared
// ActionManager, advances that manager directly instead of running a frame loop, and then reads
// position, scale, rotation, opacity or visibility back from the node. The manager outlives a
// single test, so teardown has to empty it before the nodes go. Midway values are compared with a
// tolerance, end values often exactly, because an action has to land on its target and not just
// near it.
constexpr float kDt = 1.0f / 60.0f;

class IntervalActionsTest : public ::testing::Test {
protected:
    ActionManager* am() { return Director::getInstance()->getActionManager(); }
    // The extra reference keeps the raw pointer valid when a parent drops the node; TearDown gives
    // it back.
    Node* make(Vec2 pos = Vec2()) {
        Node* n = Node::create();
        n->retain();
        n->setPosition(pos);
        _nodes.push_back(n);
        return n;
    }
    // The false means not paused. These nodes are in no running scene, and runAction() on such a
    // node would leave its actions waiting.
    void run(Node* n, Action* a) { am()->addAction(a, n, false); }
    // The first step of an action reads no time, so an action of d seconds
    // ends after 1 + d * 60 steps.
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) am()->update(kDt);
    }
    // Actions go first, while their targets are still alive. Clearing the pool last drops the
    // references that the create() calls left there, so nothing carries over into the next test.
    void TearDown() override {
        am()->removeAllActions();
        for (Node* n : _nodes) n->release();
        AutoreleasePool::getInstance().clear();
    }

private:
    std::vector<Node*> _nodes;
};

TEST_F(IntervalActionsTest, ConcurrentMovesAddUp) {
    Node* n = make(Vec2(10, 10));
    run(n, MoveBy::create(1, Vec2(100, 0)));
    run(n, MoveBy::create(0.5f, Vec2(0, 50)));
    // 31 steps are 0.5 s: the first move has added 50 of its 100 and the second all of its 50, so
    // both coordinates read 10 + 50 = 60. From then on only x changes.
    tick(31);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 60, 1e-3);
    tick(30);
    EXPECT_NEAR(n->getPositionX(), 110, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 60, 1e-3);

    // A move-to and a move-by together: the move-to's path plus the delta.
    Node* m = make(Vec2(0, 0));
    run(m, MoveTo::create(1, Vec2(200, 100)));
    run(m, MoveBy::create(1, Vec2(-50, 0)));
    tick(61);
    EXPECT_NEAR(m->getPositionX(), 150, 1e-3);
    EXPECT_NEAR(m->getPositionY(), 100, 1e-3);

    // A jump and a move together.
    Node* j = make(Vec2(0, 0));
    // Two hops in 1 s take 0.5 s each, so the first peaks at 0.25 s. The move has then added 30 *
    // 0.25 = 7.5 to the height of 40.
    run(j, JumpBy::create(1, Vec2(100, 0), 40, 2));
    run(j, MoveBy::create(1, Vec2(0, 30)));
    tick(16);  // a quarter: the top of the first hop
    EXPECT_NEAR(j->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(j->getPositionY(), 40 + 7.5, 1e-3);
    tick(45);
    EXPECT_NEAR(j->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(j->getPositionY(), 30, 1e-3);
}

TEST_F(IntervalActionsTest, PositionSetFromOutsideIsKeptByAMove) {
    Node* n = make(Vec2(0, 0));
    run(n, MoveBy::create(1, Vec2(60, 0)));
    tick(31);
    // Shifts the node half way through the move. A move that wrote start plus delta from a stored
    // start would wipe out the 500; this one has to carry it to the end.
    n->setPosition(n->getPosition() + Vec2(0, 500));
    tick(30);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 500, 1e-3);
}

TEST_F(IntervalActionsTest, ToActionsEndExactlyOnTheirValues) {
    Node* n = make(Vec2(0.1f, 0.3f));
    n->setScale(0.1f, 0.7f);
    n->setOpacity(3);
    n->setColor(Color3B(1, 2, 3));
    // Fractions that float cannot hold exactly are used here because start + (end - start) may
    // miss end by a rounding error. The exact comparisons below therefore fail unless the last
    // step lands on the given value itself.
    const Vec2 end(1000.7f, -33.3f);
    run(n, MoveTo::create(0.7f, end));
    run(n, ScaleTo::create(0.7f, 1.1f, 0.3f));
    run(n, FadeTo::create(0.7f, 254));
    run(n, TintTo::create(0.7f, 200, 100, 7));
    // 0.7 s is 42 frames, plus the step that reads no time.
    tick(43);
    EXPECT_EQ(n->getPosition(), end);
    EXPECT_EQ(n->getScaleX(), 1.1f);
    EXPECT_EQ(n->getScaleY(), 0.3f);
    EXPECT_EQ(n->getOpacity(), 254);
    EXPECT_EQ(n->getColor(), Color3B(200, 100, 7));

    Node* j = make(Vec2(3.3f, 4.4f));
    run(j, JumpTo::create(0.5f, Vec2(-7.7f, 99.9f), 30, 3));
    tick(31);
    EXPECT_EQ(j->getPosition(), Vec2(-7.7f, 99.9f));
}

TEST_F(IntervalActionsTest, ByActionsAndFades) {
    Node* n = make();
    n->setScale(2);
    n->setRotation(30);
    n->setOpacity(255);
    run(n, ScaleBy::create(0.5f, 1.5f));
    run(n, RotateBy::create(0.5f, -90));
    run(n, FadeOut::create(0.5f));
    // A quarter second is half of each action: scale goes from 2 towards 2 * 1.5 = 3 and reads
    // 2.5, and rotation goes from 30 towards -60 and reads -15. Opacity is a whole number, so
    // 127.5 may come out on either side.
    tick(16);
    EXPECT_NEAR(n->getScaleX(), 2.5f, 1e-4);
    EXPECT_NEAR(n->getRotation(), -15, 1e-3);
    EXPECT_NEAR(n->getOpacity(), 127, 1);
    tick(15);
    EXPECT_EQ(n->getScaleX(), 3.0f);
    EXPECT_EQ(n->getRotation(), -60.0f);
    EXPECT_EQ(n->getOpacity(), 0);
    run(n, FadeIn::create(0.5f));
    tick(31);
    EXPECT_EQ(n->getOpacity(), 255);
}

TEST_F(IntervalActionsTest, RotateToTakesTheShortWayAndEndsOnTheAngle) {
    struct Case {
        // midway is the rotation at half time. It is not wrapped into a fixed range, so it shows
        // which way the node turned.
        float from, to, midway;
    };
    const Case cases[] = {
        {350, 10, 360},  // +20 through 0, not -340
        {10, 350, 0},    // -20
        {0, 90, 45},
        {720, 90, 45},  // whole turns are dropped
        {-90, 180, -135},
        {170, -170, 180},
        {0, 540, 90},   // 540 is 180: the plus side
        {45, 45, 45},
    };
    for (const Case& c : cases) {
        Node* n = make();
        n->setRotation(c.from);
        run(n, RotateTo::create(1, c.to));
        tick(31);
        EXPECT_NEAR(n->getRotation(), c.midway, 1e-3) << c.from << " -> " << c.to;
        tick(30);
        // The final reading is the number that was asked for, not an equal angle. From -90 to 180
        // the node turns by -90 through -135 towards -180, yet ends on 180; from 0 to 540 it turns
        // by +180 and ends on 540.
        EXPECT_EQ(n->getRotation(), c.to) << c.from << " -> " << c.to;
    }
}

TEST_F(IntervalActionsTest, BlinkTogglesAndRestoresVisibility) {
    Node* n = make();
    run(n, Blink::create(1, 2));
    std::vector<bool> seen;
    for (int i = 0; i < 61; ++i) {
        tick();
        seen.push_back(n->isVisible());
    }
    int changes = 0;
    // Each differing pair of neighbouring frames adds one. Two blinks give at least three flips
    // whichever state the first frame shows, so only a lower bound is checked.
    for (size_t i = 1; i < seen.size(); ++i) changes += seen[i] != seen[i - 1];
    EXPECT_GE(changes, 3);
    EXPECT_TRUE(n->isVisible());

    Node* h = make();
    h->setVisible(false);
    run(h, Blink::create(1, 3));
    tick(20);
    // Stopped after about a third of its time, the blink has to put back the visibility it found,
    // which is hidden here, and not simply show the node.
    h->stopAllActions();
    EXPECT_FALSE(h->isVisible());
}

TEST_F(IntervalActionsTest, InstantActions) {
    Node* parent = make();
    Node* n = make();
    parent->addChild(n);
    Node* seenBy = nullptr;
    run(n, Sequence::create(Place::create(Vec2(5, 6)), Hide::create(), nullptr));
    tick();
    EXPECT_EQ(n->getPosition(), Vec2(5, 6));
    EXPECT_FALSE(n->isVisible());
    // Two toggles after Show cancel out, so the node ends visible only if both ran, in order,
    // within this one tick.
    run(n, Sequence::create(Show::create(), ToggleVisibility::create(), ToggleVisibility::create(),
                            CallFuncN::create([&](Node* target) { seenBy = target; }), nullptr));
    tick();
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(seenBy, n);
    run(n, RemoveSelf::create());
    tick();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(IntervalActionsTest, ZeroLengthStepsRunWhenTheirTimeComes) {
    Node* n = make();
    std::vector<std::pair<int, int>> calls;  // (step, frame)
    int frame = 0;
    // id is copied because the parameter is gone when the callback runs, while frame is read by
    // reference to get its value at call time.
    auto note = [&](int id) { return CallFunc::create([&, id] { calls.emplace_back(id, frame); }); };
    run(n, Sequence::create(note(1), DelayTime::create(0.5f), note(2), note(3), DelayTime::create(0.25f),
                            note(4), nullptr));
    for (frame = 0; frame < 60; ++frame) tick();
    // Frame 0 is the step that reads no time, so 0.5 s is reached in frame 30 and 0.75 s in frame
    // 45. Steps 2 and 3 have no length between them and share a frame in list order.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 0}, {2, 30}, {3, 30}, {4, 45}}));
}

TEST_F(IntervalActionsTest, SpawnRunsPartsTogetherForTheLongest) {
    Node* n = make();
    int done = 0;
    run(n, Sequence::create(Spawn::create(MoveBy::create(1, Vec2(100, 0)), ScaleTo::create(0.5f, 3), nullptr),
                            CallFunc::create([&] { ++done; }), nullptr));
    // The scale part is over at 0.5 s, but the callback has to wait for the longer move, so done
    // is still 0.
    tick(31);
    EXPECT_EQ(n->getScaleX(), 3.0f);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_EQ(done, 0);
    tick(30);
    EXPECT_EQ(n->getPositionX(), 100);
    EXPECT_EQ(done, 1);
}

TEST_F(IntervalActionsTest, RepeatRunsItsCountAndLandsOnTheEnd) {
    Node* n = make();
    int calls = 0;
    run(n, Repeat::create(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)),
                                           CallFunc::create([&] { ++calls; }), nullptr),
                          3));
    // Three cycles of 0.25 s are 45 frames, plus the first step. The callback has no length and
    // belongs to the cycle that ends there, so the third call falls in this last frame.
    tick(46);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // A zero-length body runs all its times in one go.
    int zero = 0;
    run(n, Repeat::create(CallFunc::create([&] { ++zero; }), 5));
    tick();
    EXPECT_EQ(zero, 5);
}

// A repeat of 4294967295 cycles keeps its phase after a long time: the
// elapsed time is kept in double, so the cycle boundaries stay put.
TEST_F(IntervalActionsTest, HugeRepeatCountDoesNotDrift) {
    Node* n = make();
    Node* pulse = make();
    // As a float, a length near 4.29e9 s has neighbours hundreds of seconds apart, so a phase
    // worked out from a float fraction of the whole would be lost. The raw pointer stays usable
    // because the repeat is still running when it is read.
    Repeat* swing = Repeat::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)), nullptr),
        4294967295u);
    run(n, swing);
    // The tap-pulse shape: a delay, then a finite endless repeat in one sequence.
    run(pulse, Sequence::create(DelayTime::create(2), Repeat::create(Sequence::create(ScaleTo::create(0.5f, 1.1f),
                                                                                      ScaleTo::create(0.5f, 1.0f),
                                                                                      nullptr),
                                                                     4294967295u),
                                nullptr));
    const int seconds = 2000;
    // Uses up the step that reads no time, so every later block of 60 frames ends on a whole
    // second.
    tick(1);
    for (int s = 0; s < seconds; ++s) {
        tick(60);
        if (s % 250 == 0 || s == seconds - 1) {
            // Back at the start of a cycle each whole second.
            ASSERT_NEAR(n->getPositionX(), 0, 0.05) << "after " << s + 1 << " s";
        }
    }
    // 120000 frames of float 1/60 are slightly more than 2000 s; the cycle
    // count follows the elapsed time.
    EXPECT_EQ(swing->getCompletedCycles(), static_cast<uint64_t>(seconds));
    // Half a second into a cycle the swing is at its far point. The pulse started 2 whole seconds
    // later, so it is in the same phase and at its largest scale.
    tick(30);
    EXPECT_NEAR(n->getPositionX(), 10, 0.05);
    EXPECT_NEAR(pulse->getScaleX(), 1.1f, 1e-3);
    tick(30);
    EXPECT_NEAR(pulse->getScaleX(), 1.0f, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(IntervalActionsTest, RepeatForeverWithAZeroLengthBodyRunsOncePerFrame) {
    Node* n = make();
    int calls = 0;
    // A body without length never uses up time, so looping until the frame's time is spent would
    // not end. One pass per frame is the rule, the first frame included; the next two bodies check
    // it for a zero delay and an empty sequence.
    run(n, RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }), nullptr)));
    run(n, RepeatForever::create(DelayTime::create(0)));
    run(n, RepeatForever::create(Sequence::create(std::vector<FiniteTimeAction*>{})));
    tick(10);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
}

TEST_F(IntervalActionsTest, RepeatForeverKeepsItsPhase) {
    Node* n = make();
    int cycles = 0;
    run(n, RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(0, 8)), MoveBy::create(0.5f, Vec2(0, -8)),
                                                  CallFunc::create([&] { ++cycles; }), nullptr)));
    tick(1 + 60 * 1000);
    EXPECT_EQ(cycles, 1000);
    EXPECT_NEAR(n->getPositionY(), 0, 0.05);
    tick(30);
    EXPECT_NEAR(n->getPositionY(), 8, 0.05);
}

TEST_F(IntervalActionsTest, ProgressActionsDriveAProgressTimer) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::create());
    // make() only builds plain nodes, so the bar needs its own reference here and its own release
    // at the end.
    bar->retain();
    bar->setPercentage(20);
    // The cream fill: a delay, then the bar fills over 1 s from where it is.
    run(bar, Sequence::create(DelayTime::create(0.5f), ProgressTo::create(1, 100), nullptr));
    tick(31);
    EXPECT_NEAR(bar->getPercentage(), 20.0f, 1e-3);
    // The fill starts from the 20 it finds after the delay, so half of the remaining 80 gives 60.
    tick(30);
    EXPECT_NEAR(bar->getPercentage(), 60.0f, 1e-3);
    tick(30);
    EXPECT_EQ(bar->getPercentage(), 100.0f);
    run(bar, ProgressFromTo::create(0.5f, 100, 0));
    tick(31);
    EXPECT_EQ(bar->getPercentage(), 0.0f);
    // On a node that is not a progress timer they do nothing.
    Node* n = make();
    run(n, ProgressTo::create(0.1f, 50));
    tick(10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    bar->release();
}

TEST_F(IntervalActionsTest, ClonesRunLikeTheOriginal) {
    Node* a = make();
    Node* b = make();
    // The parts last 1.6 s together, which is 97 steps, so 100 ticks finish both. The clone is
    // made before either sequence starts and has to run independently on its own node.
    Sequence* s = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), ScaleTo::create(0.5f, 2), DelayTime::create(0.1f),
                                   RotateTo::create(0.5f, 90), nullptr);
    s->setTag(3);
    Sequence* c = s->clone();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTag(), 3);
    EXPECT_EQ(c->getDuration(), s->getDuration());
    run(a, s);
    run(b, c);
    tick(100);
    EXPECT_EQ(a->getPosition(), b->getPosition());
    EXPECT_EQ(a->getScaleX(), b->getScaleX());
    EXPECT_EQ(b->getRotation(), 90.0f);
}

}  // namespace
