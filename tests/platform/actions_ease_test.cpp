// Easing curves and eased actions: exact ends, the standard midpoints, and
// eased sequences whose one-off steps run once.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/Node.h"

using namespace plat;

namespace {

// Checks easing at two levels: the tweenfunc curves as plain functions of progress, and the Ease
// actions that bend the time of an inner action. The curve tests compare against a table of known
// values and need no nodes. The action tests put eased moves, scales, fades and sequences on
// nodes, step the shared ActionManager in ticks of 1/60 s and look at where the nodes end up.
// Nodes are retained when made and released in teardown, after the manager has been emptied.
constexpr float kDt = 1.0f / 60.0f;

// One curve with its expected results at progress 0.25, 0.5 and 0.75. The ends are not stored,
// since they are 0 and 1 for every curve; the name only labels a failure.
struct Curve {
    const char* name;
    std::function<double(double)> f;
    double quarter, half, threeQuarters;
};

// Values of the standard curves (rate 2, elastic period 0.3).
const std::vector<Curve>& curves() {
    using namespace tweenfunc;
    // The lambdas fix the extra rate or period argument; curves of progress alone are passed as
    // they are. Rows can be checked by hand: "in" at 0.25 is 0.25 squared, 0.0625. An "out" curve
    // of the back, bounce, elastic and expo families mirrors its "in" curve, 1 - in(1 - t), so
    // backOut at 0.5 is 1 + 0.0876975.
    static const std::vector<Curve> list = {
        {"in", [](double t) { return easeIn(t, 2); }, 0.0625, 0.25, 0.5625},
        {"out", [](double t) { return easeOut(t, 2); }, 0.5, 0.70710678118654757, 0.86602540378443860},
        {"inOut", [](double t) { return easeInOut(t, 2); }, 0.125, 0.5, 0.875},
        {"backIn", backEaseIn, -0.06413656250, -0.08769750000, 0.1825903125},
        {"backOut", backEaseOut, 0.8174096875, 1.08769750000, 1.06413656250},
        {"backInOut", backEaseInOut, -0.09968184375, 0.5, 1.09968184375},
        {"bounceIn", bounceEaseIn, 0.02734375, 0.234375, 0.52734375},
        {"bounceOut", bounceEaseOut, 0.47265625, 0.765625, 0.97265625},
        {"bounceInOut", bounceEaseInOut, 0.1171875, 0.5, 0.8828125},
        {"elasticIn", [](double t) { return elasticEaseIn(t, 0.3); }, -0.0055242717280199, -0.015625,
         0.08838834764831845},
        {"elasticOut", [](double t) { return elasticEaseOut(t, 0.3); }, 0.9116116523516815, 1.015625,
         1.0055242717280199},
        {"elasticInOut", [](double t) { return elasticEaseInOut(t, 0.3); }, -0.0078125, 0.5, 1.0078125},
        {"sineIn", sineEaseIn, 0.07612046748871326, 0.2928932188134524, 0.6173165676349102},
        {"sineOut", sineEaseOut, 0.3826834323650898, 0.7071067811865475, 0.9238795325112867},
        {"sineInOut", sineEaseInOut, 0.1464466094067262, 0.5, 0.8535533905932737},
        {"expoIn", expoEaseIn, 0.005524271728019903, 0.03125, 0.1767766952966369},
        {"expoOut", expoEaseOut, 0.8232233047033631, 0.96875, 0.9944757282719801},
        {"expoInOut", expoEaseInOut, 0.015625, 0.5, 0.984375},
    };
    return list;
}

TEST(EaseCurves, EndsAreExactAndMidpointsStandard) {
    for (const Curve& c : curves()) {
        // Compared without tolerance, because the eased actions below must land exactly on their
        // targets. A bare formula can miss: 2^(10(t - 1)), the shape of expoIn, gives 1/1024 at t
        // = 0 and not 0.
        EXPECT_EQ(c.f(0.0), 0.0) << c.name;
        EXPECT_EQ(c.f(1.0), 1.0) << c.name;
        EXPECT_NEAR(c.f(0.25), c.quarter, 1e-9) << c.name;
        EXPECT_NEAR(c.f(0.5), c.half, 1e-9) << c.name;
        EXPECT_NEAR(c.f(0.75), c.threeQuarters, 1e-9) << c.name;
    }
}

TEST(EaseCurves, RateAndPeriodChangeTheShape) {
    // With rate 3 these are 0.5 cubed, the cube root of 0.5, and for the in-out curve half of (2 x
    // 0.25) cubed, 0.125 / 2 = 0.0625.
    EXPECT_NEAR(tweenfunc::easeIn(0.5, 3), 0.125, 1e-12);
    EXPECT_NEAR(tweenfunc::easeOut(0.5, 3), std::cbrt(0.5), 1e-12);
    EXPECT_NEAR(tweenfunc::easeInOut(0.25, 3), 0.0625, 1e-12);
    // Same progress and different periods, so equal results would mean that the period is ignored.
    EXPECT_NE(tweenfunc::elasticEaseOut(0.3, 0.45), tweenfunc::elasticEaseOut(0.3, 0.3));
}

class EasedActionsTest : public ::testing::Test {
protected:
    ActionManager* am() { return Director::getInstance()->getActionManager(); }
    // The extra retain keeps the node alive past the autorelease pool until TearDown gives it
    // back.
    Node* make() {
        Node* n = Node::create();
        n->retain();
        _nodes.push_back(n);
        return n;
    }
    void run(Node* n, Action* a) { am()->addAction(a, n, false); }
    // Steps everything the manager holds, not just the latest node. An action's first update
    // starts it at time zero, so a span of s seconds takes 60 s + 1 ticks.
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) am()->update(kDt);
    }
    // The manager outlives each test, so its actions are removed before the nodes they work on are
    // released.
    void TearDown() override {
        am()->removeAllActions();
        for (Node* n : _nodes) n->release();
        AutoreleasePool::getInstance().clear();
    }

private:
    std::vector<Node*> _nodes;
};

using EaseFactory = std::function<ActionInterval*(ActionInterval*)>;

// One builder per ease class, so that a single test body can wrap any inner action in each of
// them. EaseIn, EaseOut and EaseInOut need a rate; EaseElasticOut gets a period of 0.45 while the
// other two elastic eases use their default.
const std::vector<std::pair<const char*, EaseFactory>>& easeFactories() {
    static const std::vector<std::pair<const char*, EaseFactory>> list = {
        {"EaseIn", [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2.5f); }},
        {"EaseOut", [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2.5f); }},
        {"EaseInOut", [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 2.5f); }},
        {"EaseBackIn", [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); }},
        {"EaseBackOut", [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); }},
        {"EaseBackInOut", [](ActionInterval* a) -> ActionInterval* { return EaseBackInOut::create(a); }},
        {"EaseBounceIn", [](ActionInterval* a) -> ActionInterval* { return EaseBounceIn::create(a); }},
        {"EaseBounceOut", [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); }},
        {"EaseBounceInOut", [](ActionInterval* a) -> ActionInterval* { return EaseBounceInOut::create(a); }},
        {"EaseElasticIn", [](ActionInterval* a) -> ActionInterval* { return EaseElasticIn::create(a); }},
        {"EaseElasticOut", [](ActionInterval* a) -> ActionInterval* { return EaseElasticOut::create(a, 0.45f); }},
        {"EaseElasticInOut", [](ActionInterval* a) -> ActionInterval* { return EaseElasticInOut::create(a); }},
        {"EaseSineIn", [](ActionInterval* a) -> ActionInterval* { return EaseSineIn::create(a); }},
        {"EaseSineOut", [](ActionInterval* a) -> ActionInterval* { return EaseSineOut::create(a); }},
        {"EaseSineInOut", [](ActionInterval* a) -> ActionInterval* { return EaseSineInOut::create(a); }},
        {"EaseExponentialIn", [](ActionInterval* a) -> ActionInterval* { return EaseExponentialIn::create(a); }},
        {"EaseExponentialOut", [](ActionInterval* a) -> ActionInterval* { return EaseExponentialOut::create(a); }},
        {"EaseExponentialInOut",
         [](ActionInterval* a) -> ActionInterval* { return EaseExponentialInOut::create(a); }},
    };
    return list;
}

TEST_F(EasedActionsTest, EveryEaseLandsExactlyOnTheEndValues) {
    const Vec2 end(123.4f, -56.7f);
    for (const auto& [name, ease] : easeFactories()) {
        Node* n = make();
        // Awkward starting values are useful here: in floats, start + (end - start) need not give
        // end back, so a result that is only nearly right fails the exact comparisons below.
        n->setPosition(0.3f, 0.9f);
        n->setScale(0.2f);
        n->setRotation(10);
        n->setOpacity(0);
        // These four run side by side on one node without disturbing each other, as each changes a
        // different property.
        run(n, ease(MoveTo::create(0.5f, end)));
        run(n, ease(ScaleTo::create(0.5f, 1.3f)));
        run(n, ease(RotateTo::create(0.5f, 275)));
        run(n, ease(FadeTo::create(0.5f, 201)));
        // A tap bounce: scale up and back down inside one eased sequence.
        Node* tap = make();
        tap->setScale(0.5f);
        run(tap, ease(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f), nullptr)));
        // One starting tick and 30 more make 0.5 s, the length of the four actions; the 0.4 s
        // sequence on the other node is over by then.
        tick(31);
        EXPECT_EQ(n->getPosition(), end) << name;
        EXPECT_EQ(n->getScaleX(), 1.3f) << name;
        // The angle must read 275 itself, not an equivalent one such as -85.
        EXPECT_EQ(n->getRotation(), 275.0f) << name;
        EXPECT_EQ(n->getOpacity(), 201) << name;
        EXPECT_EQ(tap->getScaleX(), 1.0f) << name;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << name;
    }
}

TEST_F(EasedActionsTest, EasedMoveFollowsTheCurve) {
    Node* n = make();
    run(n, EaseSineOut::create(MoveBy::create(1, Vec2(100, 0))));
    tick(31);
    // Half of the one second has passed, so x is about 70.7, where an uneased move would be at 50.
    EXPECT_NEAR(n->getPositionX(), 100 * tweenfunc::sineEaseOut(0.5), 1e-3);
    Node* m = make();
    run(m, EaseBackOut::create(MoveBy::create(1, Vec2(100, 0))));
    float most = 0;
    for (int i = 0; i < 61; ++i) {
        tick();
        most = std::max(most, m->getPositionX());
    }
    // The curve is already at 1.0877 halfway, which is x = 108.77, so 105 is passed with room to
    // spare.
    EXPECT_GT(most, 105.0f);  // overshoots and settles
    EXPECT_EQ(m->getPositionX(), 100.0f);
}

// Easings that swing back and forth over a one-off step must not run it again.
TEST_F(EasedActionsTest, OneOffStepsInAnEasedSequenceRunOnce) {
    struct Case {
        const char* name;
        EaseFactory ease;
    };
    // Each curve strains the sequence differently: the bounces fall back after touching the end,
    // elastic out passes 1 and returns, and back in first goes below 0 (-0.0877 at the half),
    // before the sequence's own start.
    const std::vector<Case> cases = {
        {"bounce in-out", [](ActionInterval* a) -> ActionInterval* { return EaseBounceInOut::create(a); }},
        {"bounce out", [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); }},
        {"elastic out", [](ActionInterval* a) -> ActionInterval* { return EaseElasticOut::create(a, 0.3f); }},
        {"back in", [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); }},
    };
    for (const Case& c : cases) {
        Node* n = make();
        // The callbacks hold references to these counters, so the sequence has to be finished
        // before the loop body ends.
        int mid = 0, last = 0;
        n->setScale(0);
        // The title button's shape: grow, wait, then start a pulse from a call.
        run(n, c.ease(Sequence::create(ScaleTo::create(0.7f, 1.0f), CallFunc::create([&] { ++mid; }),
                                       DelayTime::create(3.0f), CallFunc::create([&] { ++last; }), nullptr)));
        // The sequence lasts 0.7 + 3.0 = 3.7 s, and 241 ticks cover 4 s. The first call sits at
        // about 0.19 of the sequence and the last at its very end, where a swinging curve can
        // arrive more than once.
        tick(1 + 60 * 4);
        EXPECT_EQ(mid, 1) << c.name;
        EXPECT_EQ(last, 1) << c.name;
        EXPECT_EQ(n->getScaleX(), 1.0f) << c.name;
    }
}

TEST_F(EasedActionsTest, StoppingAnEaseStopsItsInnerAction) {
    Node* n = make();
    int calls = 0;
    run(n, EaseIn::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }), nullptr), 2));
    // Only 0.15 s in, so the call due at 0.5 s has not run yet. The 60 ticks after the stop would
    // carry the sequence past it if the inner action were still being stepped.
    tick(10);
    n->stopAllActions();
    tick(60);
    EXPECT_EQ(calls, 0);
}

// A missing inner action must give null and not a wrapper around nothing. The three calls cover a
// create with no further argument, one with a rate and one with a default period.
TEST_F(EasedActionsTest, NullInnerActionGivesNull) {
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseElasticIn::create(nullptr), nullptr);
}

}  // namespace
