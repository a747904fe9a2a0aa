// The level screen and its table, the navigation bar and the well-done popup:
// which scene each button opens, through which iris, and what happens at the
// ends of the level range.
#include "LevelScreen.h"
#include "LevelTable.h"
#include "Phase5_RoomPreparation.h"
#include "SettingPanel.h"
#include "ShellFixture.h"
#include "TransitionRoundFade.h"
#include "WellDonePopup.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

// Where a design point of a squeezed screen lands on the window.
float squeezed(float x) { return 512 + 0.8f * (x - 512); }

// One row of the level table as a player sees it: the tap that opens a level, and the scene and
// iris that must follow.
struct LevelCase {
    int level;
    // A point on the level's first picture in design coordinates. Its x has to go through
    // squeezed() before it is tapped, its y is used as it is.
    Vec2 firstSet;
    const char* scene;
    // Length of the iris in seconds.
    double iris;
};

// The rows cover levels 0 to 12. For level 0, x 92 lands at 512 + 0.8 * (92 - 512) = 176, so the
// tap goes to (176, 511). Levels 7 and 8 have the shorter iris.
const LevelCase kLevels[] = {
    {0, {92, 511}, "Phase1_CheckupView", 0.4},  {1, {294, 515}, "Exerise_View", 0.4},
    {2, {468, 513}, "Food_Main_View", 0.4},     {3, {676, 507}, "Phase5_RoomPreparation", 0.4},
    {4, {845, 515}, "Phase3_IornView", 0.4},    {5, {81, 245}, "Phase2_TummyPainting", 0.4},
    {6, {238, 255}, "spa_View", 0.4},           {7, {421, 265}, "Face_Maks", 0.2},
    {8, {543, 247}, "Makeup", 0.2},             {9, {695, 259}, "DressupView", 0.4},
    {10, {815, 249}, "Opration_view", 0.4},     {11, {793, 147}, "BabyShower", 0.4},
    {12, {239, 135}, "PhotoView", 0.4},
};

// Shared helpers for the tests below. They read the trace since its last clear, so a test must
// clear it after its own setup and before the step it measures.
class NavigationTest : public ShellTest {
protected:
    // The scene events since the last clear: names and times.
    std::vector<shelltest::Event> scenes() { return events("scene"); }

    // Expects an iris of `d` into `name` requested `after` seconds after `from`.
    void expectIrisInto(const std::string& name, double d, double from, double after) {
        auto s = scenes();
        // Exactly two events: the transition when it starts, and the new scene when the iris is
        // done. A second transition from a doubled tap would fail here. The assert also keeps the
        // indexing below within the list, but it leaves only this helper, not the calling test.
        ASSERT_EQ(s.size(), 2u) << "scene events";
        EXPECT_EQ(s[0]["name"], "TransitionRoundFade");
        EXPECT_EQ(s[1]["name"], name);
        EXPECT_NEAR(s[0].t() - from, after, 0.05);
        EXPECT_NEAR(s[1].t() - s[0].t(), d, 0.04);
    }

    // Relies on the bar hanging on the scene's first child under kTag. Gives null if there is no
    // bar, but the scene must have a child.
    SettingPanel* barOf(Scene* scene) {
        Node* layer = scene->getChildren()[0];
        return dynamic_cast<SettingPanel*>(layer->getChildByTag(SettingPanel::kTag));
    }

    // Opens level `level`'s first scene directly and lets it settle.
    Scene* enterLevel(int level) {
        // Set before the redirect because the bar and the popup count from RunningPhase when they
        // go to the next or previous level.
        RunningPhase = level;
        EXPECT_TRUE(LevelTableRedirect(level));
        // Waits just past the iris, 0.5 s for most levels and 0.3 s for 7 and 8. The bar's
        // two-second touch lock is still on when this returns.
        seconds(LevelTableIrisDuration(level) + 0.1);
        plat::Trace::get().clearCaptured();
        return Director::getInstance()->getRunningScene();
    }
};

// Runs the same test once for each row of kLevels.
class LevelButtons : public NavigationTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelButtons, OpenTheirFirstSceneThroughTheIris) {
    const LevelCase& c = GetParam();
    show(LevelScreen::createScene());
    // No level has this number, so the check after the tap proves that the tap set it, for level 0
    // as well.
    RunningPhase = -1;
    plat::Trace::get().clearCaptured();
    const double tapped = now();
    tap(squeezed(c.firstSet.x), c.firstSet.y);
    EXPECT_EQ(RunningPhase, c.level);
    EXPECT_EQ(plays("PARTICLE 1.mp3").size(), 1u);
    // Half a second before the iris, then the iris, then a margin for the new scene to be running.
    seconds(0.5 + c.iris + 0.2);
    expectIrisInto(c.scene, c.iris, tapped, 0.5);
    EXPECT_EQ(runningName(), c.scene);
    EXPECT_EQ(LevelTableSceneName(c.level), std::string(c.scene));
    // Every first scene carries the navigation bar and its screen name.
    EXPECT_NE(barOf(Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_FALSE(hostCalls("sendScreen").empty());
}

// The scene name becomes part of the test name, so no two rows may share one.
INSTANTIATE_TEST_SUITE_P(All13, LevelButtons, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_F(NavigationTest, SecondPictureOfALevelOpensItToo) {
    show(LevelScreen::createScene());
    // The screen's layer is the first child of the scene that createScene() returns.
    auto* screen = dynamic_cast<LevelScreen*>(Director::getInstance()->getRunningScene()->getChildren()[0]);
    ASSERT_NE(screen, nullptr);
    tap(squeezed(100), 314);  // the second picture of level 5, clear of its first
    EXPECT_EQ(RunningPhase, 5);
    ParticleSystemQuad* burst = nullptr;
    for (Node* c : screen->getChildren())
        if (auto* p = dynamic_cast<ParticleSystemQuad*>(c)) burst = p;
    ASSERT_NE(burst, nullptr);
    // The burst is placed in the layer's own coordinates. The finger was at 512 + 0.8 * (100 -
    // 512) = 182.4 in the window, and the burst is at 100.
    EXPECT_EQ(burst->getPosition(), Vec2(100, 314));
    EXPECT_EQ(burst->getLocalZOrder(), 100);
    // The first picture is the one that bounces.
    EXPECT_GT(screen->levelFirst[5]->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(screen->levelSecond[5]->getNumberOfRunningActions(), 0u);
}

TEST_F(NavigationTest, EdgeElementsLandNearTheWindowEdgeAfterTheSqueeze) {
    show(LevelScreen::createScene());
    auto* screen = dynamic_cast<LevelScreen*>(Director::getInstance()->getRunningScene()->getChildren()[0]);
    ASSERT_NE(screen, nullptr);
    // A position is relative to the parent, so the parent does the conversion. The button's x of
    // -64 lands at 512 - 0.8 * 576 = 51.2.
    const Vec2 home = screen->homeButton->getParent()->convertToWorldSpace(screen->homeButton->getPosition());
    EXPECT_NEAR(home.x, 51.2f, 1e-3);
    EXPECT_NEAR(home.y, 710.0f, 1e-3);
    // 1.25 * 0.8 = 1, so the background keeps its full width although the layer is squeezed.
    EXPECT_FLOAT_EQ(screen->background->getScaleX(), 1.25f);
    EXPECT_FLOAT_EQ(screen->getScaleX(), 0.8f);
    // The pictures overlap here: both of level 9 must lie above the second one of level 10.
    EXPECT_EQ(screen->levelSecond[10]->getLocalZOrder(), 1);
    EXPECT_EQ(screen->levelSecond[9]->getLocalZOrder(), 2);
    EXPECT_EQ(screen->levelFirst[9]->getLocalZOrder(), 3);
}

TEST_F(NavigationTest, OnlyTheFirstOfTwoQuickTapsCounts) {
    show(LevelScreen::createScene());
    tap(squeezed(92), 511);
    // Comes within the half second before the first tap's iris starts. It must change neither
    // RunningPhase nor the scene.
    tap(squeezed(294), 515);
    EXPECT_EQ(RunningPhase, 0);
    seconds(1.2);
    EXPECT_EQ(runningName(), "Phase1_CheckupView");
}

TEST_F(NavigationTest, RedirectOutsideTheTableDoesNothing) {
    show(LevelScreen::createScene());
    plat::Trace::get().clearCaptured();
    // The table runs from 0 to 12, so these are the first numbers outside it on either side.
    EXPECT_FALSE(LevelTableRedirect(13));
    EXPECT_FALSE(LevelTableRedirect(-1));
    seconds(1.0);
    EXPECT_TRUE(scenes().empty());
    EXPECT_EQ(runningName(), "LevelScreen");
}

TEST_F(NavigationTest, LevelScreenBackKeyWaitsASecondThenGoesToTheTitle) {
    show(LevelScreen::createScene());
    // Still inside the first second, so the key is dropped. It is not kept for later either: the
    // screen is unchanged 1.5 s after the press.
    seconds(0.5);
    back();
    seconds(1.5);
    EXPECT_EQ(runningName(), "LevelScreen");
    plat::Trace::get().clearCaptured();
    const double pressed = now();
    back();
    seconds(1.2);
    // The key starts the iris at once, while the home button waits 0.2 s.
    expectIrisInto("MainScreen", 1.0, pressed, 0.0);
    EXPECT_FALSE(plays("Other button.mp3").size() > 0);
    EXPECT_FALSE(events("sound", "op", "stopAll").empty());
}

TEST_F(NavigationTest, TapRightAfterTheBackKeyOpensNoLevel) {
    show(LevelScreen::createScene());
    seconds(1.1);
    // A marker: a tap that got through to level 0 would overwrite it.
    RunningPhase = 7;
    GLView* view = Director::getInstance()->getOpenGLView();
    // Queued straight on the view, so that the key and the start of the touch arrive in the same
    // frame.
    view->queueKeyPressed(EventKeyboard::KeyCode::KEY_BACK);
    view->queueKeyReleased(EventKeyboard::KeyCode::KEY_BACK);
    // The view counts y from the top, so design y 511 becomes 768 - 511 = 257.
    view->queueTouchBegin(0, squeezed(92), 768 - 511);
    frames(1);
    view->queueTouchEnd(0, squeezed(92), 768 - 511);
    seconds(2.0);
    EXPECT_EQ(RunningPhase, 7);
    EXPECT_EQ(runningName(), "MainScreen");
    EXPECT_TRUE(events("scene", "name", "Phase1_CheckupView").empty());
}

TEST_F(NavigationTest, HomeButtonGoesToTheTitleThroughAHalfSecondIris) {
    show(LevelScreen::createScene());
    plat::Trace::get().clearCaptured();
    const double tapped = now();
    // The button sits 120 points left of design x 56, outside the unsqueezed window. The squeeze
    // brings it in to x 51.2.
    tap(squeezed(56 - 120), 710);
    EXPECT_EQ(plays("Other button.mp3").size(), 1u);
    seconds(1.0);
    expectIrisInto("MainScreen", 0.5, tapped, 0.2);
}

TEST_F(NavigationTest, LevelScreenStartsItsMusicAndAdAfterHalfASecond) {
    show(LevelScreen::createScene());
    plat::Trace::get().clearCaptured();
    // Just past the half second after which the music and the host call are due.
    seconds(0.6);
    EXPECT_FALSE(events("music", "file", "level screen.mp3").empty());
    EXPECT_EQ(hostCalls("showMore").size(), 1u);
    EXPECT_EQ(hostCalls("showInterstitialAd").size(), 0u);  // no game application in this test
}

TEST_F(NavigationTest, BarParksPreviousAtTheFirstLevelAndNextAtTheLast) {
    show(LevelScreen::createScene());
    SettingPanel* first = barOf(enterLevel(0));
    ASSERT_NE(first, nullptr);
    // Parked means moved far off the screen, where no tap can reach it.
    EXPECT_EQ(first->Previous_Btn->getPosition(), Vec2(100000, 100000));
    // Design x 1084 is beyond the 1024 wide window, but it lands at 512 + 0.8 * 572 = 969.6.
    EXPECT_EQ(first->Next_Btn->getPosition(), Vec2(1084, 708));
    // The checkup scene moves its bar's level button next to the bed.
    EXPECT_EQ(first->Level_Btn->getPosition(), Vec2(1024 - 660, 708));
    SettingPanel* last = barOf(enterLevel(12));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Next_Btn->getPosition(), Vec2(100000, 100000));
    EXPECT_EQ(last->Previous_Btn->getPosition(), Vec2(40, 708));
}

TEST_F(NavigationTest, NextAtTheLastLevelAndPreviousAtTheFirstDoNothing) {
    show(LevelScreen::createScene());
    for (int level : {12, 0}) {
        SCOPED_TRACE(level);
        SettingPanel* bar = barOf(enterLevel(level));
        // A scene has moved the parked button back on screen.
        Sprite* button = level == 12 ? bar->Next_Btn : bar->Previous_Btn;
        button->setPosition(Vec2(500, 400));
        // Outlasts the bar's two-second lock, so the lock cannot be the reason that the tap does
        // nothing.
        seconds(2.1);
        tap(squeezed(500), 400);
        seconds(1.0);
        EXPECT_EQ(RunningPhase, level);
        // An accepted tap turns the dispatcher off until the scene changes. With no scene to come,
        // turning it off here would leave the game deaf to touches and keys.
        EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
        EXPECT_TRUE(scenes().empty());
        // The bar still works: the back key leads to the level screen.
        back();
        seconds(1.2);
        EXPECT_EQ(runningName(), "LevelScreen");
    }
}

TEST_F(NavigationTest, BarRefusesTouchesForTwoSecondsThenNextOpensTheNextLevel) {
    show(LevelScreen::createScene());
    enterLevel(4);
    // About half a second after the scene opened, so the bar still refuses it.
    tap(squeezed(1084), 708);
    seconds(0.5);
    EXPECT_EQ(RunningPhase, 4);
    EXPECT_TRUE(scenes().empty());
    seconds(1.6);
    const double tapped = now();
    tap(squeezed(1084), 708);
    EXPECT_EQ(RunningPhase, 5);
    // Off from the accepted tap until the next scene runs, so a second tap cannot step over a
    // level.
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());
    seconds(1.0);
    expectIrisInto("Phase2_TummyPainting", 0.4, tapped, 0.2);
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
}

TEST_F(NavigationTest, PreviousFromLevelEightOpensTheFaceMaskThroughAShortIris) {
    show(LevelScreen::createScene());
    enterLevel(8);
    seconds(2.1);
    const double tapped = now();
    tap(squeezed(40), 708);
    EXPECT_EQ(RunningPhase, 7);
    seconds(0.8);
    // The iris length belongs to the level being opened: 0.2 s for level 7.
    expectIrisInto("Face_Maks", 0.2, tapped, 0.2);
}

TEST_F(NavigationTest, BarLevelButtonAcceptsOneTap) {
    show(LevelScreen::createScene());
    SettingPanel* bar = barOf(enterLevel(3));
    seconds(2.1);
    const double tapped = now();
    tap(squeezed(-60), 708);
    // Checked before the second tap, which must start nothing: expectIrisInto allows a single
    // transition.
    EXPECT_EQ(bar->Level_Btn->getOpacity(), 250);
    tap(squeezed(-60), 708);
    seconds(1.0);
    expectIrisInto("LevelScreen", 0.3, tapped, 0.3);
    // Going to the level screen keeps the number of the level that was left.
    EXPECT_EQ(RunningPhase, 3);
}

TEST_F(NavigationTest, BarIgnoresTheBackKeyWhileTheTummyPopupIsOpen) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    // Same place and tag as in a level scene, but with no level layer of its own to answer the
    // key.
    layer->addChild(SettingPanel::create(), 100000, SettingPanel::kTag);
    show(scene);
    // Lets the opening second go by, so that the popup is what stops the key and not an early
    // press.
    seconds(1.1);
    TummyPopup = true;
    back();
    seconds(1.2);
    EXPECT_TRUE(events("scene", "name", "TransitionRoundFade").empty());
    // The flag is global. Left true, it would make the bars of later tests ignore the back key.
    TummyPopup = false;
    back();
    seconds(1.2);
    EXPECT_EQ(runningName(), "LevelScreen");
}

TEST_F(NavigationTest, BackKeyReachesTheSceneAndItsBarAndTheLevelScreenRuns) {
    show(LevelScreen::createScene());
    enterLevel(6);
    seconds(1.1);
    back();
    seconds(1.2);
    EXPECT_EQ(runningName(), "LevelScreen");
    // The scene and its bar both hear the key, yet the level screen may be entered just once. The
    // one shown at the start is not counted, since enterLevel() clears the trace.
    EXPECT_EQ(events("scene", "name", "LevelScreen").size(), 1u);
    EXPECT_EQ(RunningPhase, 6);
}

// Puts the popup over a settled level scene, high above its other children. Its three buttons
// stand in a row at y 400: levels at x 402, replay at 521 and next at 638.
class PopupTest : public NavigationTest {
protected:
    WellDonePopup* addPopup(int level) {
        show(LevelScreen::createScene());
        Scene* scene = enterLevel(level);
        auto* popup = WellDonePopup::create();
        scene->getChildren()[0]->addChild(popup, 500000);
        frames(1);
        // Drops the events of opening, so that a test sees only what its own tap causes.
        plat::Trace::get().clearCaptured();
        return popup;
    }
};

TEST_F(PopupTest, ReplayReopensTheLevel) {
    addPopup(3);
    const double tapped = now();
    tap(squeezed(521), 400);
    seconds(1.0);
    expectIrisInto("Phase5_RoomPreparation", 0.4, tapped, 0.2);
    EXPECT_EQ(RunningPhase, 3);
}

TEST_F(PopupTest, NextOpensTheFollowingLevel) {
    addPopup(6);
    const double tapped = now();
    tap(squeezed(638), 400);
    // The number moves on at the tap itself, before the iris starts 0.2 s later.
    EXPECT_EQ(RunningPhase, 7);
    seconds(1.0);
    expectIrisInto("Face_Maks", 0.2, tapped, 0.2);
}

TEST_F(PopupTest, LevelButtonReturnsToTheLevelScreen) {
    addPopup(2);
    const double tapped = now();
    tap(squeezed(402), 400);
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());
    seconds(1.5);
    // The popup's way to the level screen takes a full second of iris, against 0.3 s from the bar.
    expectIrisInto("LevelScreen", 1.0, tapped, 0.2);
}

TEST_F(PopupTest, NextAtTheLastLevelDoesNothing) {
    WellDonePopup* popup = addPopup(12);
    tap(squeezed(638), 400);
    seconds(1.0);
    EXPECT_EQ(RunningPhase, 12);
    // If the refused tap turned the dispatcher off, the replay tap below would never arrive.
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(scenes().empty());
    // The popup still answers its other buttons.
    popup->Next_Btn->setPosition(Vec2(100000, 100000));
    tap(squeezed(521), 400);
    seconds(1.0);
    EXPECT_EQ(runningName(), "PhotoView");
}

TEST_F(PopupTest, PopupSwallowsTouchesAndCutsTheVoice) {
    show(LevelScreen::createScene());
    Scene* scene = enterLevel(3);
    auto* level = dynamic_cast<Phase5_RoomPreparation*>(scene->getChildren()[0]);
    ASSERT_NE(level, nullptr);
    // Gives the popup a voice to cut off.
    LevelScreen::PlayVocal(0, "Good job.mp3");
    frames(2);
    const std::string voice = std::to_string(TagVocal);
    plat::Trace::get().clearCaptured();
    level->addChild(WellDonePopup::create(), 500000);
    // No frame has run since the popup was added, so the cut and the new voice must happen while
    // it is being added.
    EXPECT_FALSE(events("sound", "op", "stopAll").empty());
    EXPECT_EQ(plays("Well done.mp3").size(), 1u);
    frames(1);
    // A marker that the tap at (300, 100) cannot produce, so any touch reaching the layer would
    // show.
    level->touchPoint = Vec2(-1, -1);
    tap(300, 100);
    EXPECT_EQ(level->touchPoint, Vec2(-1, -1));  // the scene below got nothing
    EXPECT_TRUE(scenes().empty());
}

TEST_F(PopupTest, BackKeyWaitsASecondForThePopup) {
    // Alone in a scene, so only the popup's own listener hears the key.
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    layer->addChild(WellDonePopup::create(), 500000);
    show(scene);
    seconds(0.5);
    // Pressed half a second after opening and dropped. The second press, well past the first
    // second, is the one that counts.
    back();
    seconds(1.2);
    EXPECT_TRUE(events("scene", "name", "TransitionRoundFade").empty());
    back();
    seconds(1.2);
    EXPECT_EQ(runningName(), "LevelScreen");
}

}  // namespace
