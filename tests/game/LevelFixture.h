// A level scene under test: the shell fixture with the scene `View` made,
// running and its set-up's trace cleared, and touches written at points of
// the scene layer's own space (mirrored or squeezed layers included), which
// the fixture turns into window touches of one frame each. A finger a test
// leaves down is lifted at the end, so the next test's touch is new.
//
//   class TummyTest : public leveltest::LevelTest<Phase2_TummyPainting> {};
#pragma once

#include "ShellFixture.h"

namespace leveltest {

template <class View>
class LevelTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_FALSE(shelltest::assetFolder().empty()) << "MW_ASSETS not set";
        beforeScene();
        plat::Scene* scene = View::createScene();
        view = dynamic_cast<View*>(scene->getChildren()[0]);
        ASSERT_NE(view, nullptr);
        show(scene);
        plat::Trace::get().clearCaptured();
        start = now();
    }
    void TearDown() override {
        plat::Director::getInstance()->getOpenGLView()->queueTouchCancel(0, 0, 0);
        frames(1);
        ShellTest::TearDown();
    }
    // The game state a test needs before the scene is made.
    virtual void beforeScene() {}

    // A point of the scene layer on the window.
    plat::Vec2 window(const plat::Vec2& p) { return view->convertToWorldSpace(p); }
    void down(const plat::Vec2& p) { touch(p, &plat::GLView::queueTouchBegin); }
    void move(const plat::Vec2& p) { touch(p, &plat::GLView::queueTouchMove); }
    void up(const plat::Vec2& p) { touch(p, &plat::GLView::queueTouchEnd); }
    void tapAt(const plat::Vec2& p) {
        down(p);
        up(p);
    }

    View* view = nullptr;
    double start = 0;

private:
    void touch(const plat::Vec2& p, void (plat::GLView::*event)(int, float, float)) {
        const plat::Vec2 w = window(p);
        (plat::Director::getInstance()->getOpenGLView()->*event)(0, w.x, 768 - w.y);
        frames(1);
    }
};

}  // namespace leveltest
