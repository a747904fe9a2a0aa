/*
 * Checks when scheduled callbacks run, counted in frames of 1/60 s. The fixture puts a Ticker in a
 * running scene and uses up frame 1, so a test body starts between frames 1 and 2. Ticker notes
 * the Director's frame number at each timer run, which lets the tests compare exact frames and not
 * just totals. A timer set up there spends frame 2 starting and first counts time in frame 3,
 * while per-frame updates already run in frame 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "core/Director.h"
#include "core/Layer.h"
#include "core/Scene.h"
#include "core/Scheduler.h"

using namespace plat;

namespace {

class Ticker : public Layer {
public:
    static Ticker* create() {
        auto* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    void tick(float) { ticks.push_back(Director::getInstance()->getTotalFrames()); }
    void once(float) { onceFrames.push_back(Director::getInstance()->getTotalFrames()); }
    void update(float) override { ++updates; }
    std::vector<uint64_t> ticks, onceFrames;
    int updates = 0;
};

class SchedulerTest : public ::testing::Test {
protected:
    // The frame numbers expected below hold only because reset restarts the count and exactly one
    // frame runs here. Capture is switched on after that frame, so the trace holds just what the
    // test itself causes.
    void SetUp() override {
        d = Director::getInstance();
        d->reset();
        setLogEcho(false);
        Scene* s = Scene::create();
        t = Ticker::create();
        s->addChild(t);
        d->runWithScene(s);
        d->mainLoop();  // frame 1: the scene enters
        ASSERT_TRUE(t->isRunning());
        Trace::get().setCapture(true);
        Trace::get().clearCaptured();
    }
    void TearDown() override {
        d->reset();
        Trace::get().setCapture(false);
        Trace::get().clearCaptured();
        setLogEcho(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) d->mainLoop();
    }
    Director* d = nullptr;
    // Not an owning pointer: the running scene keeps the Ticker alive, so it is invalid after a
    // reset until it is assigned again.
    Ticker* t = nullptr;
};

}  // namespace

TEST_F(SchedulerTest, RepeatCountsDelaysAndZeroIntervals) {
    struct Case {
        const char* what;
        float interval;
        // Counts the runs after the first one, so 3 means four runs.
        unsigned repeat;
        float delay;
        std::vector<uint64_t> expected;  // frames that run the timer within frames 2..40
    };
    // Scheduled between frames 1 and 2: frame 2 starts the timer, frame 3 is
    // the first that counts 1/60 s.
    const Case cases[] = {
        {"once, no delay", 0, 0, 0, {3}},
        {"zero interval, two repeats", 0, 2, 0, {3, 4, 5}},
        {"every 0.1 s, three repeats", 0.1f, 3, 0, {8, 14, 20, 26}},
        {"once after 0.5 s", 0, 0, 0.5f, {32}},
        {"after 0.25 s then every 0.1 s, one repeat", 0.1f, 1, 0.25f, {17, 23}},
    };
    // An interval of 0.1 s is 6 frames: counting 3 to 8 gives the first run in frame 8, then 14,
    // 20 and 26. A delay of 0.5 s is 30 frames, 3 to 32. With a delay, the interval applies only
    // from the second run: 15 frames end at 17, and 6 more at 23.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d->reset();
        Scene* s = Scene::create();
        t = Ticker::create();
        s->addChild(t);
        d->runWithScene(s);
        frames(1);
        t->schedule(schedule_selector(Ticker::tick), c.interval, c.repeat, c.delay);
        frames(39);
        EXPECT_EQ(t->ticks, c.expected);
        // A timer whose repeats are used up must remove itself, without a call to unschedule.
        EXPECT_FALSE(t->isScheduled(schedule_selector(Ticker::tick)));
    }
}

TEST_F(SchedulerTest, ForeverTimerRunsEveryFrameAndStopsWhenUnscheduled) {
    t->schedule(schedule_selector(Ticker::tick));
    frames(5);
    EXPECT_EQ(t->ticks, (std::vector<uint64_t>{3, 4, 5, 6}));
    EXPECT_TRUE(t->isScheduled(schedule_selector(Ticker::tick)));
    t->unschedule(schedule_selector(Ticker::tick));
    frames(3);
    EXPECT_EQ(t->ticks.size(), 4u);
}

TEST_F(SchedulerTest, ReschedulingAPendingTimerKeepsItsTimingAndLogsANotice) {
    t->scheduleOnce(schedule_selector(Ticker::once), 1.0f);
    frames(30);
    // A restart here, after frame 31, would move the run to frame 92, one past the last frame run
    // below, and leave onceFrames empty. Kept timing gives 60 frames from 3, which is 62.
    t->scheduleOnce(schedule_selector(Ticker::once), 1.0f);  // half way: must not restart
    frames(60);
    EXPECT_EQ(t->onceFrames, (std::vector<uint64_t>{62}));
    bool noticed = false;
    for (auto& l : Trace::get().captured())
        noticed = noticed || (l.find("\"ev\":\"log\"") != std::string::npos &&
                              l.find("already scheduled") != std::string::npos);
    EXPECT_TRUE(noticed);

    // The same for keyed callbacks; the new interval is taken on.
    int runs = 0;
    t->schedule([&](float) { ++runs; }, 0.5f, "k");
    frames(20);
    // With the old 0.5 s interval these 39 counted frames would allow one run, so at least 3
    // proves the new interval is used. The second callback adds 100, so staying under 100 proves
    // it never ran.
    t->schedule([&](float) { runs += 100; }, 0.1f, "k");  // keeps the first callback, takes the interval
    frames(20);
    EXPECT_GE(runs, 3);
    EXPECT_LT(runs, 100);
}

TEST_F(SchedulerTest, ATimerCanScheduleItselfAgainFromItsOwnCallback) {
    int runs = 0;
    std::function<void(float)> again = [&](float) {
        // The key is the one of the timer now firing. That timer must not be taken for a pending
        // one, or the request would be dropped and runs would stop at 1.
        if (++runs < 3) t->scheduleOnce(again, 0.1f, "again");
    };
    t->scheduleOnce(again, 0.1f, "again");
    frames(60);
    EXPECT_EQ(runs, 3);
}

TEST_F(SchedulerTest, UnscheduleAllCallbacksStopsUpdateToo) {
    t->scheduleUpdate();
    t->schedule(schedule_selector(Ticker::tick), 0);
    frames(3);
    // Updates ran in frames 2, 3 and 4, but the timer only in 3 and 4, as it spent frame 2
    // starting.
    EXPECT_EQ(t->updates, 3);
    t->unscheduleAllCallbacks();
    frames(3);
    EXPECT_EQ(t->updates, 3);
    EXPECT_EQ(t->ticks.size(), 2u);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    std::vector<std::string> order;
    Scheduler* s = d->getScheduler();
    int a = 0, b = 0, c = 0;
    // The addresses serve only to tell the targets apart. Registration is in the reverse of the
    // expected order, so the result can come only from priority, lower first, with timers after
    // the updates.
    s->schedule([&](float) { order.push_back("timer"); }, &a, 0, false, "t");
    s->scheduleUpdate([&](float) { order.push_back("late"); }, &b, 5, false);
    s->scheduleUpdate([&](float) { order.push_back("early"); }, &c, -5, false);
    frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late", "early", "late", "timer"}));
    // The targets and the captured vector are locals, so their entries must leave the scheduler
    // before the test body ends.
    s->unscheduleAllForTarget(&a);
    s->unscheduleAllForTarget(&b);
    s->unscheduleAllForTarget(&c);
}

TEST_F(SchedulerTest, TimersOfANodeOutsideTheSceneWaitAndThoseOfARemovedNodeStop) {
    Ticker* off = Ticker::create();
    // Without a parent the node would be deleted when the first frame drains the pool. The
    // reference also keeps its counters readable after the removal below.
    off->retain();
    off->schedule(schedule_selector(Ticker::tick), 0);
    off->scheduleUpdate();
    frames(5);
    EXPECT_TRUE(off->ticks.empty());
    EXPECT_EQ(off->updates, 0);
    t->addChild(off);
    frames(3);
    EXPECT_EQ(off->updates, 3);
    // The timer's starting frame is spent only once the node has entered, so three frames give two
    // ticks.
    EXPECT_EQ(off->ticks.size(), 2u);
    off->removeFromParent();
    frames(3);
    EXPECT_EQ(off->updates, 3);
    EXPECT_EQ(off->ticks.size(), 2u);
    EXPECT_FALSE(off->isScheduled(schedule_selector(Ticker::tick)));
    off->release();
}

TEST_F(SchedulerTest, NodeRemovingItselfInsideItsOwnCallbacksIsSafe) {
    struct Self : Node {
        static Self* make() {
            auto* s = new Self();
            s->autorelease();
            return s;
        }
        void update(float) override { removeFromParent(); }
    };
    // From its own update.
    Self* u = Self::make();
    t->addChild(u);
    u->scheduleUpdate();
    // From its own timer.
    Node* n = Node::create();
    t->addChild(n);
    // This fires in frame 3, after frame 2 has drained the pool, so the parent holds the last
    // reference while the node's own callback is removing it.
    n->schedule([n](float) { n->removeFromParent(); }, "bye");
    // From its own action, with more steps after it in the sequence.
    Node* m = Node::create();
    t->addChild(m);
    // The delay leaves the sequence unfinished when its node goes, so the action code still has a
    // step pending at that moment. The nullptr ends the argument list.
    m->runAction(Sequence::create(CallFunc::create([m] { m->removeFromParent(); }), DelayTime::create(1),
                                  nullptr));
    frames(4);
    EXPECT_EQ(t->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, PausedNodeKeepsItsTimersUntilResumed) {
    t->schedule(schedule_selector(Ticker::tick), 0);
    frames(3);
    t->pause();
    frames(5);
    EXPECT_EQ(t->ticks.size(), 2u);
    t->resume();
    frames(2);
    // Both frames after the resume tick: the timer goes on where it was and needs no new starting
    // frame.
    EXPECT_EQ(t->ticks.size(), 4u);
}

TEST_F(SchedulerTest, TimerScheduledFromACallbackCountsFromTheNextFrame) {
    uint64_t scheduledAt = 0, firedAt = 0;
    t->scheduleOnce(
        [&](float) {
            scheduledAt = d->getTotalFrames();
            t->scheduleOnce([&](float) { firedAt = d->getTotalFrames(); }, 0.5f, "inner");
        },
        0.1f, "outer");
    frames(60);
    ASSERT_NE(scheduledAt, 0u);
    // The outer timer fires in frame 8 and the inner one in frame 38. A starting frame of its own,
    // as for timers set up between frames, would make the difference 31.
    EXPECT_EQ(firedAt - scheduledAt, 30u);  // 0.5 s
}
