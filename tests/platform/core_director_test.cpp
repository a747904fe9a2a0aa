/*
 * Drives the Director one mainLoop at a time and checks in which order a frame does its work and
 * how scenes hand over to each other. Layers report their life cycle through note into the
 * fixture's log, while the Trace capture supplies the clock, scene and dispatcher lines. Most
 * requests are only noted when made and carried out in the next frame, so a test sets up its
 * requests, runs a known number of frames and then compares. The virtual clock makes frame counts
 * stand for exact times: 60 frames are one second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Trace.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/GLView.h"
#include "core/Layer.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "core/Transition.h"
#include "draw/TransitionFade.h"

using namespace plat;

namespace {

// Points at the log of the running test and is null outside it, so a node that is destroyed late
// drops its notes instead of writing to a dead vector.
std::vector<std::string>* g_log = nullptr;
void note(const std::string& s) {
    if (g_log) g_log->push_back(s);
}

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = Director::getInstance();
        d->reset();
        view = GLView::create("test");
        view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
        d->setOpenGLView(view);
        Trace::get().setCapture(true);
        Trace::get().clearCaptured();
        g_log = &log;
    }
    void TearDown() override {
        // Cleared before the reset, because the reset can still take scenes down and their
        // callbacks would otherwise write to the log.
        g_log = nullptr;
        d->reset();
        d->setOpenGLView(nullptr);
        Trace::get().setCapture(false);
        Trace::get().clearCaptured();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) d->mainLoop();
    }
    // Picks the captured lines of one event by searching for its "ev" field as text. Each line
    // comes back whole, with its time and frame number.
    std::vector<std::string> traced(const std::string& ev) {
        std::vector<std::string> out;
        for (auto& l : Trace::get().captured())
            if (l.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(l);
        return out;
    }

    Director* d = nullptr;
    GLView* view = nullptr;
    std::vector<std::string> log;
};

// A layer that names itself and reports its life cycle.
class NamedLayer : public Layer {
public:
    static NamedLayer* create(const std::string& name) {
        auto* l = new NamedLayer();
        l->_label = name;
        l->init();
        // The pool owns the new layer until a parent or a retain takes a reference, so a caller
        // must do one of these before the frame that drains the pool ends.
        l->autorelease();
        return l;
    }
    std::string getDescription() const override { return _label; }
    void onEnter() override {
        // The base class goes first in each of these hooks, so a note is written when the layer's
        // own state has already changed.
        Layer::onEnter();
        note(_label + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Layer::onEnterTransitionDidFinish();
        note(_label + ".entered");
    }
    void onExit() override {
        Layer::onExit();
        note(_label + ".exit");
    }
    void cleanup() override {
        Layer::cleanup();
        note(_label + ".cleanup");
    }
    void update(float) override { note(_label + ".update"); }
    void draw(Renderer*, const AffineTransform&, uint32_t) override { note(_label + ".draw"); }

private:
    std::string _label;
};

// The scene holds the layer, so the pointer handed out through out is borrowed and lasts only as
// long as the scene or a retain by the caller.
Scene* sceneWith(const std::string& name, NamedLayer** out = nullptr) {
    Scene* s = Scene::create();
    NamedLayer* l = NamedLayer::create(name);
    s->addChild(l);
    if (out) *out = l;
    return s;
}

// Left with the pool as its only owner, it is destroyed when the pool drains, and its destructor
// puts that moment into the log.
struct DrainProbe : Ref {
    ~DrainProbe() override { note("drain"); }
};

}  // namespace

TEST_F(DirectorTest, FrameRunsInputSchedulerSwitchDrawAndDrainInOrder) {
    NamedLayer* a = nullptr;
    d->runWithScene(sceneWith("A", &a));
    frames(1);
    ASSERT_TRUE(a->isRunning());
    a->scheduleUpdate();
    a->schedule([](float) { note("timer"); }, "tick");
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](Touch*, Event*) {
        note("input");
        return false;
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, a);
    frames(1);  // a timer's first frame only starts it

    // Frames draw only on demand by default, so without this the log would hold no draw entry.
    d->setDrawEveryFrame(true);
    view->queueTouchBegin(0, 10, 10);
    a->runAction(CallFunc::create([] { note("action"); }));
    d->replaceScene(sceneWith("B"));
    (new DrainProbe())->autorelease();
    log.clear();
    frames(1);
    // Input comes first, then the scheduler's work (action, update, timer), the switch, the draw
    // and the drain. A has left before the draw, so only B is drawn, and B gets no update in the
    // frame that brings it in.
    EXPECT_EQ(log, (std::vector<std::string>{"input", "action", "A.update", "timer", "A.exit", "A.cleanup",
                                             "B.enter", "B.entered", "B.draw", "drain"}));
}

TEST_F(DirectorTest, VirtualClockStepsOneSixtiethPerFrameFromLaunch) {
    frames(5);  // frames before the launch do not count
    d->markLaunch();
    EXPECT_EQ(d->getElapsedTime(), 0.0);
    d->runWithScene(sceneWith("A"));
    frames(60);
    EXPECT_DOUBLE_EQ(d->getElapsedTime(), 1.0);
    // All frames count here, 5 before the launch and 60 after it, while the elapsed time covers
    // only the 60.
    EXPECT_EQ(d->getTotalFrames(), 65u);
    EXPECT_NEAR(Trace::get().time(), 1.0, 1e-9);
    EXPECT_EQ(Trace::get().frame(), 65u);
    auto scenes = traced("scene");
    ASSERT_EQ(scenes.size(), 1u);
    // The scene enters in the first frame after the launch: frame 5 + 1 = 6, at 1/60 s, which is
    // printed as 0.017.
    EXPECT_EQ(scenes[0], R"({"t":0.017,"f":6,"ev":"scene","name":"A"})");
}

TEST_F(DirectorTest, SceneSwitchWaitsForTheNextFrameAndTheLastRequestWins) {
    NamedLayer* a = nullptr;
    d->runWithScene(sceneWith("A", &a));
    EXPECT_EQ(d->getRunningScene(), nullptr);
    frames(1);
    Scene* first = d->getRunningScene();
    ASSERT_NE(first, nullptr);

    std::vector<std::string> hooks;
    // The hook fires when a switch is requested, not when it happens, so both requests below still
    // see A as the running scene.
    d->setSceneChangeHook([&](SceneChange kind, Scene* running, Scene* incoming) {
        hooks.push_back(std::string(kind == SceneChange::REPLACE ? "replace" : "other") +
                        (running == first ? ":A" : ":?") + ":" +
                        (incoming ? incoming->getChildren()[0]->getDescription() : "null"));
    });
    NamedLayer* b = nullptr;
    NamedLayer* c = nullptr;
    log.clear();
    Trace::get().clearCaptured();
    d->replaceScene(sceneWith("B", &b));
    d->replaceScene(sceneWith("C", &c));
    EXPECT_EQ(d->getRunningScene(), first);  // nothing changes until the frame runs
    frames(1);
    EXPECT_EQ(hooks, (std::vector<std::string>{"replace:A:B", "replace:A:C"}));
    EXPECT_EQ(d->getRunningScene()->getChildren()[0], c);
    // B was pending and never entered, so it gets a cleanup but neither an enter nor an exit. It
    // is dropped at the second request, before A leaves.
    EXPECT_EQ(log, (std::vector<std::string>{"B.cleanup", "A.exit", "A.cleanup", "C.enter", "C.entered"}));
    auto scenes = traced("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_NE(scenes[0].find("\"name\":\"C\""), std::string::npos);
    EXPECT_EQ(d->getSceneStackSize(), 1u);

    // Asking for the pending scene again changes nothing.
    Scene* e = sceneWith("E");
    d->replaceScene(e);
    d->replaceScene(e);
    // Two calls came from B and C and one from the first request for E; the repeated request adds
    // none.
    EXPECT_EQ(hooks.size(), 3u);
}

TEST_F(DirectorTest, ActionsAndTimersOfASceneWaitUntilItEnters) {
    d->runWithScene(sceneWith("A"));
    frames(1);
    NamedLayer* b = nullptr;
    Scene* sb = sceneWith("B", &b);
    // The scene has no owner but the pool during the 60 frames off-stage, and the first drain
    // would destroy it without this reference.
    sb->retain();
    // A negative time means "not fired yet", since the virtual clock never goes below zero.
    double actionAt = -1, timerAt = -1;
    b->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { actionAt = d->getElapsedTime(); }),
                                  nullptr));
    b->scheduleOnce([&](float) { timerAt = d->getElapsedTime(); }, 0.5f, "once");
    EXPECT_FALSE(b->isRunning());
    frames(60);  // the scene waits off-stage for a second
    EXPECT_LT(actionAt, 0);
    EXPECT_LT(timerAt, 0);
    d->replaceScene(sb);
    // From here the Director's pending request must hold the scene by itself.
    sb->release();
    const double enteredAt = d->getElapsedTime() + 1.0 / 60;  // the switch runs in the next frame
    frames(60);
    ASSERT_GE(actionAt, 0);
    ASSERT_GE(timerAt, 0);
    // Both delays have to count from the entry, not from when they were set up. The tolerance is
    // two and a half frames, about 0.042 s, for the frame that starts a timer and for rounding up
    // to whole frames.
    EXPECT_NEAR(actionAt - enteredAt, 0.5, 2.5 / 60);
    EXPECT_NEAR(timerAt - enteredAt, 0.5, 2.5 / 60);
}

TEST_F(DirectorTest, PushAndPopPauseAndResumeTheSceneBelow) {
    NamedLayer* a = nullptr;
    d->runWithScene(sceneWith("A", &a));
    frames(1);
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    frames(3);
    int before = ticks;
    d->pushScene(sceneWith("B"));
    frames(5);
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(ticks, before + 1);  // the push switches at the end of its frame
    d->popScene();
    frames(3);
    EXPECT_TRUE(a->isRunning());
    // The pop also switches at the end of its frame, so of these three frames only the later ones
    // can tick.
    EXPECT_GT(ticks, before + 1);
    EXPECT_EQ(d->getRunningScene()->getChildren()[0], a);
}

TEST_F(DirectorTest, TransitionSwitchesTheDispatcherOffWhileItRunsAndHandsOver) {
    d->runWithScene(sceneWith("A"));
    frames(1);
    NamedLayer* b = nullptr;
    Scene* sb = sceneWith("B", &b);
    log.clear();
    Trace::get().clearCaptured();
    // The transition is itself a scene: it becomes the running one first and gives way to sb when
    // it ends.
    d->replaceScene(TransitionFade::create(0.5f, sb));
    frames(1);
    EXPECT_FALSE(d->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(b->isRunning());  // the incoming scene already runs
    EXPECT_FALSE(b->isTransitionFinished());
    int n = 1;
    // The limit of 120 frames ends the loop if the transition never hands over. n starts at 1 for
    // the frame already run; 0.5 s is 30 frames, and up to four more are allowed for starting and
    // finishing.
    while (d->getRunningScene() != sb && n < 120) {
        frames(1);
        ++n;
    }
    EXPECT_EQ(d->getRunningScene(), sb);
    EXPECT_GE(n, 30);
    EXPECT_LE(n, 34);
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(b->isTransitionFinished());
    EXPECT_TRUE(sb->isVisible());
    // B enters as the transition starts but is told that the transition has finished only after A
    // has left; A is cleaned up last.
    EXPECT_EQ(log, (std::vector<std::string>{"B.enter", "A.exit", "B.entered", "A.cleanup"}));
    auto scenes = traced("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_NE(scenes[0].find("\"name\":\"TransitionFade\""), std::string::npos);
    EXPECT_NE(scenes[1].find("\"name\":\"B\""), std::string::npos);
    auto sw = traced("dispatcher");
    ASSERT_EQ(sw.size(), 2u);
    EXPECT_NE(sw[0].find("\"enabled\":false"), std::string::npos);
    EXPECT_NE(sw[1].find("\"enabled\":true"), std::string::npos);
}

TEST_F(DirectorTest, FadeCoversTheSwapWithFullColour) {
    d->runWithScene(sceneWith("A"));
    frames(1);
    Scene* outgoing = d->getRunningScene();
    Scene* sb = sceneWith("B");
    // The RefPtr keeps the transition readable after the Director has let it go, which can happen
    // in the very frame the loop has just run.
    RefPtr<TransitionFade> fade = TransitionFade::create(0.4f, sb, Color3B::WHITE);
    d->replaceScene(fade);
    frames(1);
    EXPECT_FALSE(sb->isVisible());
    int peak = 0;
    bool swappedAtPeak = false;
    for (int i = 0; i < 30 && d->getRunningScene() == fade; ++i) {
        frames(1);
        if (fade->getFadeOpacity() > peak) peak = fade->getFadeOpacity();
        // All three conditions must hold in the same frame: the swap has to be seen while the
        // colour covers at least 250 of 255, so the change of scenes stays hidden.
        if (sb->isVisible() && !outgoing->isVisible() && fade->getFadeOpacity() >= 250) swappedAtPeak = true;
    }
    EXPECT_EQ(peak, 255);
    EXPECT_TRUE(swappedAtPeak);
    EXPECT_EQ(d->getRunningScene(), sb);
}

TEST_F(DirectorTest, TransitionReplacedBeforeItEndsLeavesNoSceneRunning) {
    d->runWithScene(sceneWith("A"));
    frames(1);
    NamedLayer* b = nullptr;
    Scene* sb = sceneWith("B", &b);
    // Keeps b readable after the transition and its incoming scene have been dropped.
    b->retain();
    d->replaceScene(TransitionFade::create(1.0f, sb));
    frames(5);
    ASSERT_TRUE(b->isRunning());
    NamedLayer* c = nullptr;
    d->replaceScene(sceneWith("C", &c));
    frames(1);
    EXPECT_EQ(d->getRunningScene()->getChildren()[0], c);
    EXPECT_TRUE(c->isRunning());
    EXPECT_FALSE(b->isRunning());
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    // The abandoned transition's own finish never comes back to B.
    frames(70);
    // The transition would have lasted 60 frames. After 5 of them it was replaced, and the 70
    // frames above reach well past its planned end.
    EXPECT_EQ(d->getRunningScene()->getChildren()[0], c);
    b->release();
}

TEST_F(DirectorTest, PausedDirectorStopsTheSchedulerOnly) {
    NamedLayer* a = nullptr;
    d->runWithScene(sceneWith("A", &a));
    frames(1);
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    frames(2);
    d->pause();
    int at = ticks;
    d->replaceScene(sceneWith("B"));
    frames(3);
    // The scheduler runs before the switch, so if the pause did not hold it, the first of the
    // three frames would still tick A's timer.
    EXPECT_EQ(ticks, at);
    EXPECT_NE(d->getRunningScene()->getChildren()[0], a);  // scene switches go on
    d->resume();
    EXPECT_FALSE(d->isPaused());
}

TEST_F(DirectorTest, DrawsOnlyOnDemandByDefault) {
    d->runWithScene(sceneWith("A"));
    log.clear();
    frames(3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.draw"), 0);
    d->drawScene();
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.draw"), 1);
    // A request is good for one draw: two frames follow, but the count goes from 1 to 2 only.
    d->requestDraw();
    frames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.draw"), 2);
}

TEST_F(DirectorTest, ConvertToGLUnderExactFit) {
    view->setFrameSize(2048, 1536);
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(d->getWinSize(), Size(1024, 768));
    // Each axis has scale 2 and y is flipped, so the top-left pixel becomes (0, 768) and the
    // bottom-right one (1024, 0).
    Vec2 p = d->convertToGL(Vec2(0, 0));
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 768);
    p = d->convertToGL(Vec2(2048, 1536));
    EXPECT_FLOAT_EQ(p.x, 1024);
    EXPECT_FLOAT_EQ(p.y, 0);
    Vec2 back = d->convertToUI(Vec2(512, 384));
    EXPECT_FLOAT_EQ(back.x, 1024);
    EXPECT_FLOAT_EQ(back.y, 768);
    // The design size is not set again, so the new frame size alone must update the scales. They
    // are now 1.25 and 0.9375: 640 / 1.25 = 512, and 768 - 360 / 0.9375 = 384.
    view->setFrameSize(1280, 720);  // stretched, not letterboxed
    EXPECT_EQ(d->getVisibleSize(), Size(1024, 768));
    p = d->convertToGL(Vec2(640, 360));
    EXPECT_FLOAT_EQ(p.x, 512);
    EXPECT_FLOAT_EQ(p.y, 384);
}

TEST_F(DirectorTest, MainThreadTasksRunAtTheStartOfTheNextFrame) {
    int ran = 0;
    d->runOnMainThread([&] { ++ran; });
    // Adding 10 here and 1 above makes the sum tell which task ran and how often: 11 means each
    // ran once.
    d->getScheduler()->performFunctionInMainThread([&] { ran += 10; });
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 11);
    frames(1);
    EXPECT_EQ(ran, 11);
}
