/*
 * Takes an Application through launch, background and foreground with a delegate that records its
 * callbacks, then feeds touches and tasks to the Director from a second thread while this thread
 * runs frames. Director and Trace are process-wide singletons, so the fixture puts them back on
 * both sides of a test. Scene requests, queued touches and queued tasks take effect in a later
 * mainLoop, which is why frames stand between the steps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "base/Trace.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/GLView.h"
#include "core/Layer.h"
#include "core/Scene.h"

using namespace plat;

// The program's start hook; this test program has none of its own.
void appStartHook() {}

namespace {

class Delegate : public Application {
public:
    std::vector<std::string> calls;
    GLContextAttrs seenAttrs;
    void initGLContextAttrs() override {
        calls.push_back("attrs");
        GLView::setGLContextAttrs(GLContextAttrs{8, 8, 8, 8, 24, 8});
    }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        EXPECT_NE(Director::getInstance()->getOpenGLView(), nullptr);
        EXPECT_EQ(Director::getInstance()->getElapsedTime(), 0.0);
        // Marks the moment of launch in the trace, so the test can read which time and frame
        // number the clock showed then.
        Trace::get().event("probe");
        Scene* s = Scene::create();
        s->addChild(Layer::create());
        Director::getInstance()->runWithScene(s);
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        Director::getInstance()->setOpenGLView(nullptr);
        setLogEcho(false);
        Trace::get().setCapture(true);
        Trace::get().clearCaptured();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        Director::getInstance()->setOpenGLView(nullptr);
        Trace::get().setCapture(false);
        setLogEcho(true);
    }
};

}  // namespace

TEST_F(ApplicationTest, LaunchSetsUpTheViewAndTheClockThenCallsTheDelegate) {
    Director* d = Director::getInstance();
    // Three frames before the launch raise the frame number to 3 but must leave the launch time at
    // zero.
    for (int i = 0; i < 3; ++i) d->mainLoop();
    {
        Delegate app;
        EXPECT_EQ(Application::getInstance(), &app);
        ASSERT_TRUE(app.launch());
        EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch"}));
        EXPECT_EQ(GLView::getGLContextAttrs().depth, 24);
        auto lines = Trace::get().captured();
        ASSERT_FALSE(lines.empty());
        // rfind from position 0 matches only a prefix. The probe must also be the last captured
        // line, so launch may trace nothing after calling the delegate.
        EXPECT_EQ(lines.back().rfind(R"({"t":0.000,"f":3,"ev":"probe")", 0), 0u) << lines.back();

        // Background cancels the fingers that are down and is reported once.
        d->mainLoop();
        auto* l = EventListenerTouchOneByOne::create();
        int cancelled = 0;
        l->onTouchBegan = [](Touch*, Event*) { return true; };
        l->onTouchCancelled = [&](Touch*, Event*) { ++cancelled; };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, d->getRunningScene());
        d->getOpenGLView()->queueTouchBegin(0, 5, 5);
        d->mainLoop();
        app.enterBackground();
        app.enterBackground();
        EXPECT_EQ(cancelled, 1);
        EXPECT_EQ(d->getOpenGLView()->getActiveTouchCount(), 0u);
        app.enterForeground();
        app.enterForeground();
        EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch", "background", "foreground"}));
    }
    // The delegate died with the block above, and its destruction must clear the instance.
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(ApplicationTest, InputAndTasksQueuedFromAnotherThreadArriveOnTheMainThread) {
    Director* d = Director::getInstance();
    GLView* view = GLView::create("t");
    d->setOpenGLView(view);
    view->setMultipleTouchEnabled(true);
    Scene* s = Scene::create();
    d->runWithScene(s);
    d->mainLoop();
    std::atomic<int> began{0};
    int tasks = 0;
    const std::thread::id mainId = std::this_thread::get_id();
    auto* l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = [&](const std::vector<Touch*>& ts, Event*) {
        EXPECT_EQ(std::this_thread::get_id(), mainId);
        // How many fingers share a batch depends on how the threads interleave, so the sizes are
        // summed instead of counting calls.
        began += static_cast<int>(ts.size());
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, s);
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i < 200; ++i) {
            view->queueTouchBegin(i, 1, 1);
            view->queueTouchEnd(i, 1, 1);
            // A plain int is enough for tasks because these lambdas run inside mainLoop, on the
            // test's own thread.
            d->runOnMainThread([&] { ++tasks; });
        }
        done = true;
    });
    while (!done) d->mainLoop();
    host.join();
    // The host can queue its last items after a frame has emptied the queues and set done before
    // the loop looks again. This frame collects them; without it the counts could stop short of
    // 200.
    d->mainLoop();
    EXPECT_EQ(began.load(), 200);
    EXPECT_EQ(tasks, 200);
}
