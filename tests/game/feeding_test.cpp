// Feeding in bed, the end of level 10: two tablets, then the glass, then the
// crying baby to the mother, in that order only; what is let go off target
// flies back (and cannot be taken again until it is home), the bottle keeps
// its count, the baby goes back to the cot and keeps crying; the end turns
// touch off for good and shows the popup; the back key.
//
// Points are written in the scene layer's own space; the fixture turns them
// into window touches through the squeeze.
#include <string>
#include <vector>

#include "HintAnimation.h"
#include "OperationView5.h"
#include "SettingPanel.h"
#include "LevelFixture.h"
#include "WellDonePopup.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

using View = OperationView5;

// Finger points: the tablet is held 50 units above the finger.
const Vec2 kTabletToMouth(679, 455);
const Vec2 kGlassToMouth(679, 505);
const Vec2 kInCot(900, 280);
const Vec2 kAtMother(683, 446);
const Vec2 kAside(500, 650);

std::string trackName(SkeletonAnimation* s) {
    spine::TrackEntry* e = s->getCurrent(1);
    return e && e->getAnimation() ? e->getAnimation()->getName() : "";
}

class FeedingTest : public leveltest::LevelTest<View> {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        seconds(1.1);
    }
    void beforeScene() override { RunningPhase = 10; }

    Vec2 bottle() { return view->Tools[2]->getPosition(); }
    Vec2 glass() { return view->Tool_Pos[3]; }

    void giveTablet() {
        down(bottle());
        ASSERT_TRUE(view->Is_Dragging);
        move(kTabletToMouth);
        up(kTabletToMouth);
    }
    void giveGlass() {
        down(glass());
        ASSERT_TRUE(view->Is_Dragging);
        move(kGlassToMouth);
        up(kGlassToMouth);
    }
};

TEST_F(FeedingTest, TwoTabletsThenTheGlassThenTheBabyToTheEnd) {
    EXPECT_EQ(plays("Can you give me medicine_.mp3").size(), 1u);
    // Neither the glass nor the baby before the tablets.
    down(glass());
    EXPECT_FALSE(view->Is_Dragging);
    up(glass());
    down(kInCot);
    EXPECT_FALSE(view->Is_Dragging);
    up(kInCot);

    giveTablet();
    EXPECT_EQ(view->tabletsGiven(), 1);
    EXPECT_EQ(view->Tools[2]->getOpacity(), 254);
    EXPECT_EQ(view->Tablet_Img->getScaleX(), 1.0f) << "a new tablet lies on the panel";
    EXPECT_EQ(trackName(view->Mom), "Baby_Mom_Idle_2_Eat_Medicin");
    EXPECT_EQ(view->Work_Step, View::kTablets);
    giveTablet();
    EXPECT_EQ(view->Tools[2]->getOpacity(), 253);
    EXPECT_EQ(view->Work_Step, View::kGlass);
    EXPECT_EQ(plays("I need some water.mp3").size(), 1u);
    // No third tablet.
    down(bottle());
    EXPECT_FALSE(view->Is_Dragging);
    up(bottle());

    giveGlass();
    const double drank = now();
    EXPECT_EQ(view->Work_Step, View::kBaby);
    EXPECT_EQ(trackName(view->Mom), "Baby_Mom_Idle_2_Drink");
    EXPECT_EQ(view->Mom->findSlot("Glass_1")->getColor().a, 1.0f);
    EXPECT_EQ(view->Tools[3]->getScaleX(), 0.0f);

    // The cry starts when the drink animation ends.
    const float drink = view->Mom->findAnimation("Baby_Mom_Idle_2_Drink")->getDuration();
    ASSERT_GT(drink, 0.5f);
    seconds(drink + 0.1);
    const auto cries = plays("Baby_Hospital_cry.mp3");
    ASSERT_EQ(cries.size(), 1u);
    EXPECT_EQ(cries[0]["loop"], "true");
    EXPECT_NEAR(cries[0].t() - drank, drink, 0.05);
    EXPECT_EQ(trackName(view->Baby), "Cry");
    EXPECT_EQ(view->Mom->findSlot("Glass_1")->getColor().a, 0.0f);

    down(kInCot);
    ASSERT_TRUE(view->Is_Dragging);
    move(kAtMother);
    const double fed = now();
    EXPECT_EQ(view->Work_Step, View::kDone);
    EXPECT_EQ(view->Baby->getScaleX(), 0.0f);
    EXPECT_EQ(trackName(view->Mom), "Baby_Mom_Feeding");
    const auto stops = events("sound", "op", "stop");
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.back()["id"], cries[0]["id"]) << "the cry stops";
    up(kAtMother);

    seconds(0.2);
    EXPECT_EQ(plays("PARTICLE 1.mp3").size(), 1u);
    seconds(2.0);
    EXPECT_FALSE(view->touchListener->isEnabled()) << "touch off 2 s after the feeding starts";
    seconds(2.0);
    const auto phase = plays("PARTICLE.mp3");
    ASSERT_EQ(phase.size(), 1u);
    EXPECT_NEAR(phase[0].t() - fed, 4.1, 0.05);
    seconds(1.0);
    ASSERT_NE(view->Popup, nullptr);
    EXPECT_EQ(view->Popup->getLocalZOrder(), 500000);
    EXPECT_EQ(view->Setting_Panel->getLocalZOrder(), 100);
    EXPECT_EQ(plays("Well done.mp3").size(), 1u);
}

TEST_F(FeedingTest, WhatIsLetGoOffTargetGoesBackAndWaitsUntilItIsHome) {
    down(bottle());
    move(kAside);
    up(kAside);
    EXPECT_FALSE(view->Is_Dragging);
    EXPECT_TRUE(view->Setting_Panel->getScaleX() == 1.0f) << "the bar shows again";
    // Still flying home: not taken again.
    down(bottle());
    EXPECT_FALSE(view->Is_Dragging);
    up(bottle());
    seconds(0.4);
    EXPECT_EQ(view->Tablet_Img->getScaleX(), 1.0f);
    EXPECT_EQ(view->move_Item, View::kNothing);
    giveTablet();
    EXPECT_EQ(view->tabletsGiven(), 1) << "the bottle kept its count";
    giveTablet();

    down(glass());
    move(kAside);
    up(kAside);
    seconds(0.4);
    EXPECT_EQ(view->Tools[3]->getScaleX(), 1.0f);
    EXPECT_EQ(view->Glass_Shadow->getScaleX(), 1.0f);
    giveGlass();
    seconds(3.0);

    down(kInCot);
    move(kAside);
    up(kAside);
    EXPECT_EQ(view->Baby->getPosition(), View::cotPlace()) << "back in the cot at once";
    EXPECT_EQ(view->Baby->getLocalZOrder(), 0);
    seconds(0.3);
    EXPECT_EQ(trackName(view->Mom), "Baby_Mom_Idle_2_EB");
    EXPECT_EQ(events("sound", "op", "stop").size(), 0u) << "the cry goes on";
    down(kInCot);
    EXPECT_TRUE(view->Is_Dragging);
    up(kInCot);
}

// No input lock while she drinks: the baby may reach her first. The cry, its
// hint and the glass's removal still come when the drink ends, and the cry
// loops on until the popup stops every effect.
TEST_F(FeedingTest, TheBabyFedWhileSheStillDrinksCriesOnUntilThePopup) {
    giveTablet();
    giveTablet();
    giveGlass();
    down(kInCot);
    ASSERT_TRUE(view->Is_Dragging);
    move(kAtMother);
    up(kAtMother);
    ASSERT_EQ(view->Work_Step, View::kDone);
    EXPECT_EQ(plays("Baby_Hospital_cry.mp3").size(), 0u);
    seconds(2.6);
    const auto cries = plays("Baby_Hospital_cry.mp3");
    ASSERT_EQ(cries.size(), 1u);
    EXPECT_EQ(view->Mom->findSlot("Glass_1")->getColor().a, 0.0f);
    seconds(2.6);
    ASSERT_NE(view->Popup, nullptr);
    EXPECT_EQ(events("sound", "op", "stop").size(), 0u) << "nothing stops the cry by its id";
    EXPECT_FALSE(events("sound", "op", "stopAll").empty()) << "the popup stops it";
}

TEST_F(FeedingTest, BackKeyLeavesForTheLevelScreenAndStopsTheCry) {
    giveTablet();
    giveTablet();
    giveGlass();
    seconds(3.0);
    ASSERT_EQ(plays("Baby_Hospital_cry.mp3").size(), 1u);
    back();
    EXPECT_FALSE(events("sound", "op", "stopAll").empty());
    seconds(1.2);
    EXPECT_EQ(runningName(), "LevelScreen");
}

TEST_F(FeedingTest, BackKeyIgnoredInTheFirstSecond) {
    show(View::createScene());
    plat::Trace::get().clearCaptured();
    back();
    seconds(1.5);
    EXPECT_EQ(runningName(), "OperationView5");
    EXPECT_EQ(events("scene", "name", "TransitionRoundFade").size(), 0u);
}

}  // namespace
