// A level scene under test: the shell fixture with the scene `View` made,
// running and its set-up's trace cleared (unless asked to keep it), the scene's clock (`start`, `until`,
// `since`), and touches written at points of the scene layer's own space
// (mirrored or squeezed layers included; a scene that takes its touches in a
// content layer's space names that layer in `touchSpace`), which the fixture
// turns into window touches of one frame each. Every finger a test leaves
// down is lifted at the end, so the next test's touch is new.
//
//   class TummyTest : public leveltest::LevelTest<Phase2_TummyPainting> {
//       void beforeScene() override { RunningPhase = 5; }
//   };
#pragma once

#include <set>

#include "ShellFixture.h"

namespace leveltest {

template <class View>
class LevelTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_FALSE(shelltest::assetFolder().empty()) << "MW_ASSETS not set";
        beforeScene();
        view = showScene<View>();
        ASSERT_NE(view, nullptr);
        if (!keepSetUpTrace) plat::Trace::get().clearCaptured();
        start = now();
    }
    void TearDown() override {
        plat::GLView* glview = plat::Director::getInstance()->getOpenGLView();
        for (int finger : fingers) glview->queueTouchCancel(finger, 0, 0);
        frames(1);
        glview->setMultipleTouchEnabled(false);
        ShellTest::TearDown();
    }
    // The game state a test needs before the scene is made.
    virtual void beforeScene() {}
    // The node whose space test points are written in.
    virtual plat::Node* touchSpace() { return view; }

    // A test point on the window.
    plat::Vec2 window(const plat::Vec2& p) { return touchSpace()->convertToWorldSpace(p); }
    void down(const plat::Vec2& p, int finger = 0) {
        fingers.insert(finger);
        touchAt(touchSpace(), p, plat::EventTouch::EventCode::BEGAN, finger);
    }
    void move(const plat::Vec2& p, int finger = 0) {
        touchAt(touchSpace(), p, plat::EventTouch::EventCode::MOVED, finger);
    }
    void up(const plat::Vec2& p, int finger = 0) { touchAt(touchSpace(), p, plat::EventTouch::EventCode::ENDED, finger); }
    void tapAt(const plat::Vec2& p) {
        down(p);
        up(p);
    }

    // Runs the clock to `t` seconds after the scene started (to the nearest
    // frame; nothing when that time has passed).
    void until(double t) { frames(static_cast<int>((start + t - now()) * 60 + 0.5)); }
    double since() const { return now() - start; }

    View* view = nullptr;
    double start = 0;
    // Set in a test's constructor to keep the events of the scene's first
    // frame (the screen name it sends) in the trace.
    bool keepSetUpTrace = false;

private:
    std::set<int> fingers = {0};
};

}  // namespace leveltest
