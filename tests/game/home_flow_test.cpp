// Level 10's first scene, labour at home: the phone's lock while the pains
// play and after a miss, the dial pad (only 9, 1, 1, each once, then the call
// key), the race's arithmetic on the seeded random source, the failure and
// arrival timelines, the popup's and the arrival's buttons, the hospital
// clock's hand-over, the back key, the reminder lines, and the two mended
// faults: a dropped care tool stays busy until its care step ends, and the
// navigation bar's back key goes off with the scene's.
//
// Points are the scene layer's design points; the fixture turns them into
// window touches through the layer's squeeze.
#include <cmath>
#include <string>
#include <vector>

#include "HintAnimation.h"
#include "Opration_view.h"
#include "SettingPanel.h"
#include "LevelFixture.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

using View = Opration_view;

const Vec2 kParked(100000, 100000);
// Where the finger ends each drop (the carried picture sits 60 units above
// the finger for the bell, the glass and the phone).
const Vec2 kPhoneDrop(750, 380);
const Vec2 kBellDrop(672, 420);
const Vec2 kJuiceDrop(672, 340);
const Vec2 kMaskDrop(770, 560);
const Vec2 kNowhere(420, 600);
// The dial pad's keys once it has grown (the key rows sit 30 units up).
const Vec2 kKey9(598, 328);
const Vec2 kKey1(436, 409);
const Vec2 kKey5(514, 369);
const Vec2 kCallKey(513, 220);

// The durations the pack gives the mother's animations.
constexpr double kPainsEnd = 1.5 + 2.0;  // "PV_Idle_To_Oh" + "Pain_EB"
constexpr double kKiss = 1.8, kDrink = 2.5, kMask = 3.0;

const std::vector<std::string> kReminders = {
    "Are you there_ I am waiting.mp3", "Come back, we are not done yet_.mp3",
    "hey, where are you_, baby needs your help.mp3", "Hey, where are you_.mp3",
    "I am alone, I need your help till the ambulance arrived.mp3"};

class HomeTest : public leveltest::LevelTest<View> {
protected:
    // Down on the tool's place, moves in ten steps to `to`, finger kept down.
    void carry(int tool, const Vec2& to) {
        const Vec2 from = view->Tool_Home[tool];
        down(from);
        for (int i = 1; i <= 10; ++i) move(from + (to - from) * (i / 10.0f));
    }

    // Phone onto the mother, 9-1-1 and the call: the race runs once the pad
    // has shrunk away.
    void callAmbulance() {
        until(kPainsEnd + 0.1);
        carry(View::kPhone, kPhoneDrop);
        up(kPhoneDrop);
        seconds(0.7);
        tapAt(kKey9);
        tapAt(kKey1);
        tapAt(kKey1);
        tapAt(kCallKey);
        seconds(0.3);
        ASSERT_EQ(view->Ambulance_Bar->getTag(), kit::kTagPickable);
        seconds(1.3);  // the call's input lock
        plat::Trace::get().clearCaptured();
    }

    // The race held still (not stepped) so bars can be set and read exactly.
    void holdRace() { view->Ambulance_Bar->setTag(0); }
    void runRace() { view->Ambulance_Bar->setTag(kit::kTagPickable); }
};

// ------------------------------------------------------------------ set-up

TEST_F(HomeTest, SetUpBuildsTheRoomWithEverythingButThePhoneLocked) {
    EXPECT_EQ(view->getScaleX(), 0.8f);
    EXPECT_EQ(view->Background->getScaleX(), 1.25f);
    EXPECT_EQ(view->Setting_Panel->getLocalZOrder(), 100000);
    EXPECT_EQ(view->Setting_Panel->getTag(), SettingPanel::kTag);
    EXPECT_EQ(view->Mom_Skeleton->getScaleX(), -0.38f);
    EXPECT_EQ(view->Mom_Skeleton->getScaleY(), 0.38f);
    EXPECT_EQ(view->Held_Tool, -1);
    EXPECT_TRUE(view->Pain_Loop);
    EXPECT_EQ(view->Tool_Home[View::kMask], Vec2(92 - 120, 387));
    EXPECT_EQ(view->Tool_Shadows[View::kBell]->getPosition(), Vec2(24, 53));
    for (Sprite* tool : view->Tools) EXPECT_NE(tool->getTag(), kit::kTagPickable);
    EXPECT_EQ(view->Progress_Panel->getScaleX(), 0.0f);
    EXPECT_EQ(view->Juice_Bar->getPercentage(), 100.0f);
    EXPECT_EQ(view->Ambulance_Bar->getPercentage(), 0.0f);
    EXPECT_EQ(view->Arrival_Layer->getPosition(), kParked);
    EXPECT_EQ(view->Fail_Layer->getPosition(), kParked);
    // The opening line after 1 s, the mother's queue of pains.
    seconds(1.1);
    EXPECT_EQ(count("Oh! I am going to have a baby! Can you take care of me till.mp3"), 1u);
    ASSERT_NE(view->Mom_Skeleton->getCurrent(1), nullptr);
}

// ------------------------------------------------------------------- phone

TEST_F(HomeTest, ThePhoneIsLockedUntilThePainsEnd) {
    until(kPainsEnd - 0.2);
    tapAt(view->Tool_Home[View::kPhone]);
    EXPECT_EQ(view->Held_Tool, -1);
    EXPECT_EQ(count("common pick.mp3"), 0u);
    until(kPainsEnd + 0.05);
    EXPECT_EQ(view->Tools[View::kPhone]->getTag(), kit::kTagPickable);
    EXPECT_LT(view->Phone_Hint->tapHand->getPosition().distance(Vec2(408, 432)), 20.5f);
    down(view->Tool_Home[View::kPhone]);
    EXPECT_EQ(view->Held_Tool, View::kPhone);
    EXPECT_EQ(count("common pick.mp3"), 1u);
    EXPECT_EQ(view->Tools[View::kPhone]->getScaleX(), 0.0f);
    EXPECT_EQ(view->Setting_Panel->getScaleX(), 0.0f);
}

TEST_F(HomeTest, AReleaseOffTargetSendsThePhoneHomeAndLocksInput) {
    until(kPainsEnd + 0.1);
    carry(View::kPhone, kNowhere);
    up(kNowhere);
    EXPECT_EQ(view->Setting_Panel->getScaleX(), 1.0f);
    seconds(0.35);
    EXPECT_EQ(view->Held_Tool, -1);
    EXPECT_EQ(view->Tools[View::kPhone]->getScaleX(), 1.0f);
    EXPECT_EQ(view->Carried_Sprite->getScaleX(), 0.0f);
    EXPECT_LT(view->Phone_Hint->tapHand->getPosition().distance(Vec2(408, 432)), 20.5f);
    // Locked for 1.5 s from the release.
    seconds(1.0);
    tapAt(view->Tool_Home[View::kPhone]);
    EXPECT_EQ(count("common pick.mp3"), 1u);
    seconds(0.2);
    down(view->Tool_Home[View::kPhone]);
    EXPECT_EQ(count("common pick.mp3"), 2u);
}

TEST_F(HomeTest, ThePhoneOnTheMotherCallsAndOpensTheDialPad) {
    until(kPainsEnd + 0.1);
    carry(View::kPhone, kPhoneDrop);
    EXPECT_EQ(count("Call 911.mp3"), 1u);
    seconds(0.25);
    EXPECT_TRUE(view->Dial_Open);
    EXPECT_EQ(view->Held_Tool, -1);
    ASSERT_NE(view->Dial_Layer, nullptr);
    EXPECT_EQ(view->Dial_Keys.size(), 12u);
    EXPECT_EQ(view->Dial_Keys[1]->getPosition(), Vec2(436, 409));
    for (Sprite* typed : view->Typed_Digits) EXPECT_EQ(typed->getScaleX(), 0.0f);
    // The mother's voices wait while the pad is open.
    const std::string last = view->Mom_Voice.last();
    seconds(3);
    EXPECT_EQ(view->Mom_Voice.last(), last);
}

// ----------------------------------------------------------------- dial pad

TEST_F(HomeTest, OnlyNineOneOneDialsEachOnceAndThenTheCallKey) {
    until(kPainsEnd + 0.1);
    carry(View::kPhone, kPhoneDrop);
    up(kPhoneDrop);
    seconds(0.7);

    auto logs = [this](const std::string& text) { return events("log", "text", text).size(); };
    // 1 before 9, another digit and the call key: only the log of the key.
    tapAt(kKey1);
    tapAt(kKey5);
    tapAt(kCallKey);
    EXPECT_EQ(logs("i===1"), 1u);
    EXPECT_EQ(logs("i===5"), 1u);
    EXPECT_EQ(count("Number Dial 1.mp3"), 0u);
    EXPECT_EQ(view->Ones_Typed, 0);
    EXPECT_TRUE(view->Dial_Open);

    tapAt(kKey9);
    EXPECT_EQ(count("Number Dial 9.mp3"), 1u);
    EXPECT_EQ(view->Dial_Keys[9]->getOpacity(), 250);
    EXPECT_EQ(view->Typed_Digits[0]->getScaleX(), 1.0f);
    tapAt(kKey9);  // taken once only: no tone, no log
    EXPECT_EQ(count("Number Dial 9.mp3"), 1u);
    EXPECT_EQ(logs("i===9"), 1u);
    tapAt(kCallKey);  // 9 alone does not call
    EXPECT_TRUE(view->Dial_Open);

    tapAt(kKey1);
    tapAt(kKey1);
    tapAt(kKey1);  // the third 1 is refused
    EXPECT_EQ(count("Number Dial 1.mp3"), 2u);
    EXPECT_EQ(view->Ones_Typed, 2);
    EXPECT_EQ(view->Dial_Keys[1]->getTag(), kit::kTagPickable);
    // The digits spread out on the display as they come.
    EXPECT_EQ(view->Typed_Digits[0]->getPositionX(), 543 - 25);
    EXPECT_EQ(view->Typed_Digits[1]->getPositionX(), 543 + 5);
    EXPECT_EQ(view->Typed_Digits[2]->getPositionX(), 543 + 30);
    EXPECT_EQ(view->Setting_Panel->getScaleX(), 1.0f);

    tapAt(kCallKey);
    EXPECT_FALSE(view->Pain_Loop);
    EXPECT_EQ(view->Mom_Anim_List, (std::vector<std::string>{"PV_Sad", "PV_Sad_EB"}));
    EXPECT_EQ(view->Dial_Backdrop->getScaleX(), 0.0f);
    // The race starts when the 0.2 s shrink is over, not before.
    EXPECT_NE(view->Ambulance_Bar->getTag(), kit::kTagPickable);
    EXPECT_TRUE(view->Dial_Open);
    seconds(0.22);
    EXPECT_EQ(view->Ambulance_Bar->getTag(), kit::kTagPickable);
    EXPECT_FALSE(view->Dial_Open);
    EXPECT_EQ(count("Make sure progress bar is full.mp3"), 1u);
    EXPECT_EQ(view->Tools[View::kPhone]->getTag(), kit::kTagUsed);
    EXPECT_EQ(view->Tools[View::kPhone]->getOpacity(), 250);
    EXPECT_EQ(view->Tools[View::kBell]->getTag(), kit::kTagPickable);
}

TEST_F(HomeTest, ThePadsHandPointsAtTheNextKey) {
    until(kPainsEnd + 0.1);
    carry(View::kPhone, kPhoneDrop);
    up(kPhoneDrop);
    seconds(0.7);
    HintAnimation* hint = view->Phone_Hint;
    EXPECT_EQ(hint->tapHand->getPosition(), Vec2(603, 322));
    tapAt(kKey9);
    seconds(0.2);
    EXPECT_EQ(hint->tapHand->getPosition(), Vec2(441, 405));
    tapAt(kKey1);
    seconds(0.2);
    EXPECT_EQ(hint->tapHand->getPosition(), Vec2(436, 411));
    tapAt(kKey1);
    seconds(0.2);
    EXPECT_EQ(hint->tapHand->getPosition(), Vec2(512, 220));
}

// --------------------------------------------------------------------- race

TEST_F(HomeTest, EachFrameDrainsTheCareBarsAndMayMoveTheAmbulance) {
    callAmbulance();
    view->Mom_Anim_List.clear();  // no draws of the mother's step
    view->Juice_Bar->setPercentage(50);
    view->Bell_Bar->setPercentage(50);
    view->Oxygen_Bar->setPercentage(50);
    view->Ambulance_Bar->setPercentage(10);
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        const double juice = view->Juice_Bar->getPercentage(), bell = view->Bell_Bar->getPercentage();
        const double oxygen = view->Oxygen_Bar->getPercentage(), ambulance = view->Ambulance_Bar->getPercentage();
        setRandomSeed(seed);
        const uint32_t bellDraw = random32(), ambulanceDraw = random32();
        setRandomSeed(seed);
        frames(1);
        EXPECT_EQ(view->Juice_Bar->getPercentage(), static_cast<float>(juice - 0.05));
        EXPECT_EQ(view->Bell_Bar->getPercentage(), static_cast<float>(bell - (bellDraw % 2 ? 0.05 : 0.1)));
        EXPECT_EQ(view->Oxygen_Bar->getPercentage(), static_cast<float>(oxygen - 0.05));
        EXPECT_EQ(view->Ambulance_Bar->getPercentage(),
                  static_cast<float>(ambulance + (ambulanceDraw % 2 ? 0.0 : 0.05)));
    }
}

struct EndCase {
    const char* name;
    float juice, bell, oxygen, ambulance;
    bool fails;
};

class RaceEndTest : public HomeTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RaceEndTest, ACareBarAtTwoFailsBeforeAFullAmbulanceWins) {
    const EndCase c = GetParam();
    callAmbulance();
    view->Juice_Bar->setPercentage(c.juice);
    view->Bell_Bar->setPercentage(c.bell);
    view->Oxygen_Bar->setPercentage(c.oxygen);
    view->Ambulance_Bar->setPercentage(c.ambulance);
    frames(1);
    EXPECT_TRUE(view->Race_Over);
    EXPECT_EQ(view->Ambulance_Bar->getTag(), kit::kTagRaceOver);
    seconds(1.05);
    EXPECT_EQ(view->Fail_Layer->getScaleX(), c.fails ? 1.0f : 0.0f);
    EXPECT_EQ(view->Arrival_Layer->getScaleX(), c.fails ? 0.0f : 1.0f);
    EXPECT_EQ(count("level failed try again.mp3"), c.fails ? 1u : 0u);
    EXPECT_EQ(count("Voila! Ambulance has arrived.mp3"), c.fails ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, RaceEndTest,
    ::testing::Values(EndCase{"Juice", 2.04f, 50, 50, 10, true}, EndCase{"Bell", 50, 2.04f, 50, 10, true},
                      EndCase{"Oxygen", 50, 50, 2.04f, 10, true},
                      EndCase{"JuiceWithAFullAmbulance", 2.04f, 50, 50, 99.5f, true},
                      EndCase{"OxygenWithAFullAmbulance", 50, 50, 2.04f, 99.5f, true},
                      EndCase{"AmbulanceAlone", 50, 50, 50, 99.5f, false}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(HomeTest, AWarningLightShowsWhileItsBarIsAtTwentyOrBelow) {
    callAmbulance();
    ProgressTimer* bars[3] = {view->Juice_Bar, view->Bell_Bar, view->Oxygen_Bar};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        bars[i]->setPercentage(20.04f);  // 19.99 or lower after one frame
        frames(1);
        EXPECT_TRUE(view->Low_Lights[i]->isVisible());
        bars[i]->setPercentage(20.2f);  // still above 20 after one frame
        frames(1);
        EXPECT_FALSE(view->Low_Lights[i]->isVisible());
    }
}

struct CareCase {
    const char* name;
    int tool;
    Vec2 drop;
    double animation;
    const char* sound;  // played at the drop, or ""
    ProgressTimer* View::*bar;
};

class CareTest : public HomeTest, public ::testing::WithParamInterface<CareCase> {};

TEST_P(CareTest, ADropPlaysTheCareStepAndRefillsItsBarToExactlyAHundred) {
    const CareCase c = GetParam();
    callAmbulance();
    ProgressTimer* bar = view->*(c.bar);
    carry(c.tool, c.drop);
    ASSERT_TRUE(view->Care_Busy);
    holdRace();
    bar->setPercentage(37.5f);
    if (*c.sound) {
        EXPECT_EQ(count(c.sound), 1u);
    }
    seconds(c.animation - 0.1);
    EXPECT_EQ(bar->getPercentage(), 37.5f);
    EXPECT_EQ(view->Held_Tool, c.tool);
    seconds(0.15);
    EXPECT_EQ(bar->getPercentage(), 100.0f);
    EXPECT_FALSE(view->Care_Busy);
    seconds(0.6);  // the burst 0.5 s later; the tool is home
    EXPECT_EQ(count("PARTICLE 1.mp3"), 1u);
    EXPECT_EQ(view->Held_Tool, -1);
    EXPECT_EQ(view->Tools[c.tool]->getScaleX(), 1.0f);
    up(c.drop);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, CareTest,
    ::testing::Values(CareCase{"Bell", View::kBell, kBellDrop, kKiss, "Bell Sound.mp3", &View::Bell_Bar},
                      CareCase{"Juice", View::kJuice, kJuiceDrop, kDrink, "", &View::Juice_Bar},
                      CareCase{"Mask", View::kMask, kMaskDrop, kMask, "", &View::Oxygen_Bar}),
    [](const ::testing::TestParamInfo<CareCase>& info) { return std::string(info.param.name); });

// The placeholder mother sits with her face where the care tools go: the
// bell rings on her face, the mask covers it, the glass she holds is at the
// glass's target. (A pack that stands her up puts the mask on her chest.)
TEST_F(HomeTest, TheCareToolsReachTheMothersFaceAndLips) {
    auto inGame = [this](const std::string& bone) {
        Bone* b = view->Mom_Skeleton->findBone(bone);
        EXPECT_NE(b, nullptr) << bone;
        if (!b) return Vec2();
        return view->Game_Layer->convertToNodeSpace(
            view->Mom_Skeleton->convertToWorldSpace(Vec2(b->getWorldX(), b->getWorldY())));
    };
    // The head is 330 x 300 skeleton units, drawn at 0.38.
    const Vec2 half(330 * 0.38f / 2, 300 * 0.38f / 2);
    auto onFace = [&](const Vec2& p) {
        const Vec2 head = inGame("head");
        return std::abs(p.x - head.x) < half.x && std::abs(p.y - head.y) < half.y;
    };
    callAmbulance();
    holdRace();
    EXPECT_TRUE(onFace(Vec2(657 + 15, 468 + 15))) << "bell target vs head " << inGame("head").x << ","
                                                  << inGame("head").y;
    carry(View::kMask, kMaskDrop);
    frames(2);
    EXPECT_TRUE(view->Carried_Sprite->getBoundingBox().containsPoint(inGame("head")));
    seconds(kMask + 0.8);
    up(kMaskDrop);
    seconds(1.1);
    carry(View::kJuice, kJuiceDrop);
    frames(2);
    EXPECT_LT(inGame("Glass_1").distance(Vec2(662 + 10, 397 + 10)), 40.0f);
    up(kJuiceDrop);
}

// A finger kept down past the drop's 1.5 s lock neither drags nor drops the
// tool again; an early release does not send it home; no other tool can be
// picked until the care step is over.
TEST_F(HomeTest, ADroppedCareToolStaysBusyUntilItsStepEnds) {
    callAmbulance();
    carry(View::kMask, kMaskDrop);
    const Vec2 onFace = view->Carried_Sprite->getPosition();
    seconds(1.6);  // the lock is over, the finger still down on the target
    for (int i = 0; i < 5; ++i) move(kMaskDrop + Vec2(i * 3.0f, -i * 2.0f));
    // No second drop: the breath goes on and input stays unlocked.
    EXPECT_TRUE(view->touchListener->isEnabled());
    ASSERT_NE(view->Mom_Skeleton->getCurrent(1), nullptr);
    EXPECT_GE(view->Mom_Skeleton->getCurrent(1)->getTrackTime(), 1.6f);
    EXPECT_EQ(view->Carried_Sprite->getPosition(), onFace);
    // An early release leaves the mask on her face and blocks other picks.
    up(kMaskDrop);
    seconds(0.4);
    EXPECT_EQ(view->Carried_Sprite->getPosition(), onFace);
    EXPECT_EQ(view->Held_Tool, View::kMask);
    tapAt(view->Tool_Home[View::kBell]);
    EXPECT_EQ(count("common pick.mp3"), 1u);
    seconds(kMask - 2.0 + 0.9);  // step over, the mask home, its lock over
    EXPECT_EQ(view->Held_Tool, -1);
    EXPECT_EQ(view->Carried_Sprite->getPosition(), view->Tool_Home[View::kMask]);
    EXPECT_EQ(count("PARTICLE 1.mp3"), 1u);

    // A finger kept on the target after the bell's lock rings it only once.
    carry(View::kBell, kBellDrop);
    seconds(1.6);
    for (int i = 0; i < 5; ++i) move(kBellDrop + Vec2(-i * 4.0f, 0));
    EXPECT_EQ(count("Bell Sound.mp3"), 1u);
    up(kBellDrop);
    seconds(1.0);
    EXPECT_EQ(count("Bell Sound.mp3"), 1u);
    EXPECT_EQ(count("PARTICLE 1.mp3"), 2u);
}

// With the view's multi-touch on (another scene may leave it so), a second
// finger neither steers the carried tool nor sends it home.
TEST_F(HomeTest, OnlyTheFirstFingerCarriesATool) {
    GLView* glview = Director::getInstance()->getOpenGLView();
    glview->setMultipleTouchEnabled(true);
    callAmbulance();
    carry(View::kBell, kNowhere);
    const Vec2 carried = view->Carried_Sprite->getPosition();
    down(view->Tool_Home[View::kJuice], 1);
    move(Vec2(300, 200), 1);
    EXPECT_EQ(view->Carried_Sprite->getPosition(), carried);
    up(Vec2(300, 200), 1);
    EXPECT_EQ(view->Held_Tool, View::kBell);
    EXPECT_EQ(count("common pick.mp3"), 1u);
    move(kBellDrop);
    EXPECT_EQ(count("Bell Sound.mp3"), 1u);
    up(kBellDrop);
}

// ------------------------------------------------------------- failure

TEST_F(HomeTest, AFailureParksThePanelAndShowsThePopupOneSecondLater) {
    callAmbulance();
    view->Bell_Bar->setPercentage(2.05f);
    frames(1);
    EXPECT_TRUE(view->Race_Over);
    EXPECT_EQ(view->Progress_Panel->getPosition(), kParked);
    EXPECT_EQ(view->Setting_Panel->Level_Btn->getPosition(), kParked);
    EXPECT_EQ(view->Setting_Panel->Next_Btn->getPosition(), kParked);
    EXPECT_EQ(view->Care_Hint_1->getScaleX(), 0.0f);
    seconds(0.95);
    EXPECT_EQ(view->Fail_Layer->getScaleX(), 0.0f);
    seconds(0.1);
    EXPECT_EQ(view->Fail_Layer->getScaleX(), 1.0f);
    EXPECT_EQ(view->Fail_Layer->getPosition(), Vec2(1, 0));
    EXPECT_EQ(count("level failed try again.mp3"), 1u);
    // Tools can no longer be picked.
    tapAt(view->Tool_Home[View::kBell]);
    EXPECT_EQ(view->Held_Tool, -1);
}

// Once the race is over touches no longer move or return a carried tool: the
// picture stays where the finger left it.
TEST_F(HomeTest, WhenTheRaceEndsMidCarryThePictureStaysPut) {
    callAmbulance();
    carry(View::kJuice, kNowhere);
    const Vec2 carried = view->Carried_Sprite->getPosition();
    view->Oxygen_Bar->setPercentage(2.0f);
    frames(1);
    ASSERT_TRUE(view->Race_Over);
    move(kJuiceDrop);
    up(kJuiceDrop);
    seconds(1.0);
    EXPECT_EQ(view->Carried_Sprite->getPosition(), carried);
    EXPECT_EQ(view->Carried_Sprite->getScaleX(), 1.0f);
    EXPECT_LT(view->Juice_Bar->getPercentage(), 100.0f);
    EXPECT_EQ(count("PARTICLE 1.mp3"), 0u);
}

TEST_F(HomeTest, ReplayRebuildsTheSceneWithoutATransition) {
    callAmbulance();
    view->Juice_Bar->setPercentage(2.0f);
    seconds(1.2);
    plat::Trace::get().clearCaptured();
    tapAt(view->Fail_Replay_Btn->getPosition());
    EXPECT_EQ(count("Other button.mp3"), 1u);
    seconds(0.4);
    EXPECT_EQ(runningName(), "Opration_view");
    EXPECT_TRUE(events("scene").empty());
    seconds(0.2);
    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0]["name"], "Opration_view");
    EXPECT_NE(Director::getInstance()->getRunningScene()->getChildren()[0], view);
}

struct LevelButtonCase {
    const char* name;
    bool arrival;
};

class LevelButtonTest : public HomeTest, public ::testing::WithParamInterface<LevelButtonCase> {};

TEST_P(LevelButtonTest, TheLevelScreenFollowsTheBounceThroughAOneSecondIris) {
    callAmbulance();
    Sprite* button = nullptr;
    if (GetParam().arrival) {
        view->Ambulance_Bar->setPercentage(99.5f);
        seconds(6.4);
        button = view->Arrival_Level_Btn;
    } else {
        view->Oxygen_Bar->setPercentage(2.0f);
        seconds(1.2);
        button = view->Fail_Level_Btn;
    }
    ASSERT_EQ(button->getScaleX(), 1.0f);
    plat::Trace::get().clearCaptured();
    tapAt(button->getPosition());
    EXPECT_EQ(count("Other button.mp3"), 1u);
    EXPECT_FALSE(view->keyListener->isEnabled());
    EXPECT_FALSE(view->Setting_Panel->keyListener->isEnabled());
    EXPECT_FALSE(view->touchListener->isEnabled());
    seconds(0.25);
    EXPECT_TRUE(events("scene").empty());
    seconds(0.1);
    ASSERT_FALSE(events("scene").empty());
    EXPECT_EQ(events("scene")[0]["name"], "TransitionRoundFade");
    seconds(1.1);
    EXPECT_EQ(runningName(), "LevelScreen");
}

INSTANTIATE_TEST_SUITE_P(Buttons, LevelButtonTest,
                         ::testing::Values(LevelButtonCase{"Arrival", true}, LevelButtonCase{"FailedPopup", false}),
                         [](const ::testing::TestParamInfo<LevelButtonCase>& info) {
                             return std::string(info.param.name);
                         });

// ------------------------------------------------------------- arrival

TEST_F(HomeTest, TheArrivalTimeline) {
    callAmbulance();
    view->Ambulance_Bar->setPercentage(99.0f);
    frames(1);
    const double win = now();
    auto at = [&](double t) { frames(static_cast<int>((win + t - now()) * 60 + 0.5)); };
    EXPECT_EQ(view->Win_Backdrop->getScaleX(), 5.0f);
    EXPECT_EQ(view->Setting_Panel->getPosition(), kParked);
    EXPECT_EQ(count("Voila! Ambulance has arrived.mp3"), 1u);
    at(0.9);
    EXPECT_EQ(view->Arrival_Layer->getScaleX(), 0.0f);
    at(1.1);
    EXPECT_EQ(view->Arrival_Layer->getScaleX(), 1.0f);
    EXPECT_EQ(view->Arrival_Panel->getTag(), kit::kTagUsed);
    // Input comes back 3 s after the win; the buttons show at 6.3 s.
    at(2.9);
    EXPECT_FALSE(view->touchListener->isEnabled());
    at(3.1);
    EXPECT_TRUE(view->touchListener->isEnabled());
    at(6.2);
    EXPECT_EQ(view->Hospital_Btn->getScaleX(), 0.0f);
    at(6.4);
    EXPECT_EQ(view->Arrival_Panel->getPosition(), Vec2(489, 399));
    EXPECT_GE(view->Hospital_Btn->getScaleX(), 1.0f);
    EXPECT_EQ(view->Arrival_Level_Btn->getScaleX(), 1.0f);
    at(17.0);
    const std::vector<shelltest::Event> sirens = plays("Ambulance Sound.mp3");
    ASSERT_EQ(sirens.size(), 3u);
    EXPECT_NEAR(sirens[1].t() - sirens[0].t(), 8.45, 0.02);
    EXPECT_NEAR(sirens[2].t() - sirens[0].t(), 16.9, 0.03);
}

// A press of the back key just after the hospital button or in the clock's
// last second leaves nothing to act on: both key listeners are off.
TEST_F(HomeTest, TheHospitalClockHandsOverThroughAHalfSecondFade) {
    callAmbulance();
    view->Ambulance_Bar->setPercentage(99.0f);
    seconds(6.5);
    tapAt(view->Hospital_Btn->getPosition());
    EXPECT_FALSE(view->keyListener->isEnabled());
    EXPECT_FALSE(view->Setting_Panel->keyListener->isEnabled());
    EXPECT_EQ(count("Ambulance Sound.mp3"), 1u);
    const double tapped = now();
    back();
    seconds(1.0);
    ASSERT_NE(view->Hospital_Layer, nullptr);
    EXPECT_EQ(runningName(), "Opration_view");
    const std::vector<shelltest::Event> clock = plays("Clock Timer.mp3");
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(clock[0]["loop"], "true");
    EXPECT_EQ(plays("Baby_Hospital_cry.mp3").size(), 1u);
    frames(static_cast<int>((tapped + 10.5 - now()) * 60));
    back();
    frames(static_cast<int>((tapped + 11.05 - now()) * 60));
    EXPECT_EQ(count("Ambulance Sound.mp3"), 1u);  // the rest were dropped
    const std::vector<shelltest::Event> scenes = events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0]["name"], "TransitionFade");
    // A plain fade of 0.5 s, not the iris.
    const double fade = scenes[0].t();
    frames(static_cast<int>((fade + 0.45 - now()) * 60));
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getDescription(), "TransitionFade");
    frames(static_cast<int>((fade + 0.55 - now()) * 60));
    EXPECT_EQ(runningName(), "Opration_Veiw_Second_Part");
    EXPECT_EQ(events("scene", "name", "TransitionRoundFade").size(), 0u);
}

// ------------------------------------------------------------- back key

TEST_F(HomeTest, TheBackKeyIsIgnoredInTheFirstSecondThenLeavesForTheLevelScreen) {
    seconds(0.8);
    back();
    seconds(0.2);
    EXPECT_TRUE(events("scene").empty());
    seconds(0.2);
    back();
    ASSERT_FALSE(events("scene").empty());
    EXPECT_EQ(events("scene")[0]["name"], "TransitionRoundFade");
    seconds(1.1);
    EXPECT_EQ(runningName(), "LevelScreen");
}

// ------------------------------------------------------------- reminders

TEST_F(HomeTest, RemindersComeAfterTwentySecondsThenEveryTwentyFive) {
    auto reminders = [this] {
        std::vector<shelltest::Event> out;
        for (const std::string& line : kReminders)
            for (const shelltest::Event& e : plays(line)) out.push_back(e);
        return out;
    };
    until(19.9);
    EXPECT_TRUE(reminders().empty());
    until(20.1);
    EXPECT_EQ(reminders().size(), 1u);
    until(44.9);
    EXPECT_EQ(reminders().size(), 1u);
    until(45.1);
    EXPECT_EQ(reminders().size(), 2u);

    // A finger down holds them off; its release starts a fresh 20 s.
    down(kNowhere);
    until(75);
    EXPECT_EQ(reminders().size(), 2u);
    up(kNowhere);
    const double released = since();
    until(released + 19.9);
    EXPECT_EQ(reminders().size(), 2u);
    until(released + 20.1);
    EXPECT_EQ(reminders().size(), 3u);
}

// A release that falls in a drop's input lock still starts the 20 s wait:
// the reminder follows every finger, locked or not.
TEST_F(HomeTest, AReleaseDuringADropsLockStillStartsTheReminderWait) {
    callAmbulance();
    holdRace();
    carry(View::kBell, kBellDrop);
    ASSERT_FALSE(view->touchListener->isEnabled());
    up(kBellDrop);
    const double released = now();
    auto reminders = [this] {
        size_t n = 0;
        for (const std::string& line : kReminders) n += plays(line).size();
        return n;
    };
    frames(static_cast<int>((released + 19.9 - now()) * 60));
    EXPECT_EQ(reminders(), 0u);
    frames(static_cast<int>((released + 20.1 - now()) * 60));
    EXPECT_EQ(reminders(), 1u);
}

// With no files at all the scene still builds, opens the dial pad and runs
// the race; a skeleton without animations is not asked for them every frame.
TEST_F(ShellTest, WithoutItsFilesTheSceneStillPlays) {
    auto* view = showWithoutFiles<View>();
    ASSERT_NE(view, nullptr);
    seconds(1.0);
    // The phone is ready at once (no pain durations) but has no size to hit.
    EXPECT_EQ(view->Tools[View::kPhone]->getTag(), kit::kTagPickable);
    view->Phone_Proess();
    EXPECT_TRUE(view->Dial_Open);
    view->Ambulance_Bar->setTag(kit::kTagPickable);
    seconds(3.0);
    EXPECT_LT(view->Juice_Bar->getPercentage(), 100.0f);
    EXPECT_EQ(runningName(), "Opration_view");
    EXPECT_LT(events("log").size(), 200u);
}

}  // namespace
