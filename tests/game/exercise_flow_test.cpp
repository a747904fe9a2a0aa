// The exercise scene: touches from the start and the back key from 1 s
// without a latch, the praise gap and its cut-off, the one reminder and what
// cancels it, the shown skeleton and the wobbling button following the last
// tap, taps between the buttons, the animation voices, and the level's end.
//
// Points are written in the scene layer's space (the layer is squeezed to
// 0.8 about the centre); the fixture turns them into window touches.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Exerise_View.h"
#include "SettingPanel.h"
#include "LevelFixture.h"
#include "WellDonePopup.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

using View = Exerise_View;

const std::vector<std::string> kPraise = {"Amazing exercise.mp3", "Doing good.mp3",   "I like this.mp3",
                                          "Its my favourite.mp3", "It's nice.mp3",    "Its an easy one.mp3"};
const std::vector<std::string> kReminders = {"Are you there_ I am waiting.mp3",
                                             "Hey, I need your help, where are you_.mp3", "Hey, where are you_.mp3"};
const float kShownScale[View::kExercises] = {0.62f, 0.55f, 0.55f, 0.55f};

// Button k's place in the layer; a point between buttons 1 and 2.
Vec2 buttonPoint(int k) { return Vec2(-50, 600 - 130.0f * static_cast<float>(k)); }
const Vec2 kBetweenButtons(-50, 535);

// A seed whose first draw modulo `m` is `value`.
uint32_t seedDrawing(unsigned value, unsigned m) {
    for (uint32_t s = 1;; ++s) {
        plat::setRandomSeed(s);
        if (plat::random32() % m == value) return s;
    }
}

class ExerciseTest : public leveltest::LevelTest<View> {
protected:
    void beforeScene() override { isShare = false; }

    void tapButton(int k) { tapAt(buttonPoint(k)); }
    bool reminderPending() { return view->isScheduled(View::kIdleVocalKey); }

    // Only skeleton k is shown, at its scale, and only button k wobbles.
    void expectShown(int k) {
        for (int j = 0; j < View::kExercises; ++j) {
            SCOPED_TRACE("exercise " + std::to_string(j + 1));
            const float s = j == k ? kShownScale[j] : 0.0f;
            EXPECT_FLOAT_EQ(view->Moms[j]->getScaleX(), s);
            EXPECT_FLOAT_EQ(view->Moms[j]->getScaleY(), s);
            EXPECT_EQ(view->Buttons[j]->getNumberOfRunningActions(), j == k ? 1u : 0u);
            if (j != k) {
                EXPECT_EQ(view->Buttons[j]->getRotation(), 0.0f);
            }
        }
    }
};

// ------------------------------------------------------------------ set-up

TEST_F(ExerciseTest, StartsWithTheFirstExerciseShownAndNothingDone) {
    EXPECT_EQ(view->getScaleX(), 0.8f);
    EXPECT_EQ(view->Background->getScaleX(), 1.25f);
    expectShown(0);
    for (bool d : view->Done) EXPECT_FALSE(d);
    // The four buttons stand 130 units apart and no two boxes overlap.
    for (int k = 0; k < View::kExercises; ++k) {
        EXPECT_EQ(view->Buttons[k]->getPosition(), buttonPoint(k));
        EXPECT_FLOAT_EQ(view->Buttons[k]->getScaleX(), 0.8f);
        if (k > 0) {
            EXPECT_FALSE(view->Buttons[k]->getBoundingBox().intersectsRect(view->Buttons[k - 1]->getBoundingBox()));
        }
    }
    until(1.05);
    EXPECT_EQ(plays("Select your favourite exercise.mp3").size(), 1u);
    EXPECT_FALSE(isShare);  // this scene leaves the back-key latch alone
}

TEST_F(ExerciseTest, AWobblingButtonsBoxStaysClearOfItsNeighbourAndTheBarsButtons) {
    // Through a whole wobble the first button's tilted box touches neither
    // the second button nor the bar's Level and Previous buttons, so no tap
    // reaches two of them.
    SettingPanel* bar = view->Setting_Panel;
    ASSERT_NE(bar, nullptr);
    const Rect level = bar->getNodeToParentTransform().applyToRect(bar->Level_Btn->getBoundingBox());
    const Rect previous = bar->getNodeToParentTransform().applyToRect(bar->Previous_Btn->getBoundingBox());
    float tilt = 0;
    for (int frame = 0; frame < 70; ++frame) {
        const Rect box = view->PlayLayer->getNodeToParentTransform().applyToRect(view->Buttons[0]->getBoundingBox());
        tilt = std::max(tilt, std::abs(view->Buttons[0]->getRotation()));
        EXPECT_FALSE(box.intersectsRect(level)) << frame;
        EXPECT_FALSE(box.intersectsRect(previous)) << frame;
        EXPECT_FALSE(box.intersectsRect(view->Buttons[1]->getBoundingBox())) << frame;
        frames(1);
    }
    EXPECT_GT(tilt, 9.5f);
}

// ------------------------------------------------------------------ touches and the back key

TEST_F(ExerciseTest, TouchesAreTakenFromTheStart) {
    tapButton(2);
    EXPECT_TRUE(view->Done[2]);
    EXPECT_EQ(plays("common pick.mp3").size(), 1u);
    EXPECT_EQ(countOf(kPraise), 1u);
    expectShown(2);
}

TEST_F(ExerciseTest, TheBackKeyIsIgnoredForOneSecondThenLeavesAtOnce) {
    // The back-key latch of other scenes does not hold here.
    isShare = true;
    until(0.5);
    back();
    until(0.9);
    EXPECT_TRUE(events("scene").empty());
    EXPECT_EQ(runningName(), "Exerise_View");
    until(1.05);
    back();
    auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["name"], "TransitionRoundFade");
    EXPECT_FALSE(events("sound", "op", "stopAll").empty());
    EXPECT_FALSE(reminderPending());
    seconds(1.1);
    EXPECT_EQ(runningName(), "LevelScreen");
    isShare = false;
}

// ------------------------------------------------------------------ praise

TEST_F(ExerciseTest, PraiseComesAtMostOnceInThreeSeconds) {
    tapButton(0);
    until(1.0);
    tapButton(1);
    until(2.9);
    tapButton(2);
    EXPECT_EQ(countOf(kPraise), 1u);
    EXPECT_EQ(plays("common pick.mp3").size(), 3u);
    until(3.1);
    tapButton(3);
    EXPECT_EQ(countOf(kPraise), 2u);
}

TEST_F(ExerciseTest, ThePraiseStopsTheOneStillPlaying) {
    tapButton(0);
    const unsigned first = view->PraiseVoiceId;
    ASSERT_NE(first, 0u);
    // As if the 3 s had passed while the line still plays.
    view->PraiseBusy = false;
    tapButton(1);
    ASSERT_EQ(countOf(kPraise), 2u);
    auto stops = events("sound", "op", "stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["id"], std::to_string(first));
    EXPECT_NE(view->PraiseVoiceId, first);
}

// ------------------------------------------------------------------ the reminder

TEST_F(ExerciseTest, TheReminderIsOneOfThreeLinesOrSilence) {
    // The reminder chosen by the draw modulo 5; 3 and 4 say nothing.
    const char* expected[5] = {kReminders[0].c_str(), kReminders[1].c_str(), kReminders[2].c_str(), nullptr,
                               nullptr};
    for (unsigned v = 0; v < 5; ++v) {
        SCOPED_TRACE("draw " + std::to_string(v));
        plat::Trace::get().clearCaptured();
        plat::setRandomSeed(seedDrawing(v, 5));
        view->_Idle_Vaocl();
        if (expected[v]) {
            EXPECT_EQ(plays(expected[v]).size(), 1u);
            EXPECT_EQ(countOf(kReminders), 1u);
        } else {
            EXPECT_EQ(countOf(kReminders), 0u);
        }
    }
}

TEST_F(ExerciseTest, OneReminderTwentySecondsAfterTheStartThatDoesNotComeAgain) {
    until(19.9);
    EXPECT_TRUE(reminderPending());
    until(20.05);
    EXPECT_FALSE(reminderPending());
    until(60);
    EXPECT_FALSE(reminderPending());
    EXPECT_LE(countOf(kReminders), 1u);
}

TEST_F(ExerciseTest, ATouchCancelsTheReminderAndItsEndArmsItForTwentySeconds) {
    until(10);
    down(kBetweenButtons);
    EXPECT_FALSE(reminderPending());
    until(25);  // held past the first reminder's time
    EXPECT_EQ(countOf(kReminders), 0u);
    up(kBetweenButtons);
    const double released = now() - start;
    until(released + 19.9);
    EXPECT_TRUE(reminderPending());
    until(released + 20.05);
    EXPECT_FALSE(reminderPending());
}

TEST_F(ExerciseTest, ATouchStopsTheReminderThatIsPlaying) {
    plat::setRandomSeed(seedDrawing(0, 5));
    view->_Idle_Vaocl();
    const unsigned reminder = view->IdleVoiceId;
    ASSERT_EQ(countOf(kReminders), 1u);
    tapAt(kBetweenButtons);
    auto stops = events("sound", "op", "stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["id"], std::to_string(reminder));
}

// ------------------------------------------------------------------ taps

TEST_F(ExerciseTest, ATapBetweenTheButtonsChangesNothingButTheReminder) {
    tapButton(1);
    plat::Trace::get().clearCaptured();
    tapAt(kBetweenButtons);
    EXPECT_TRUE(events("sound", "op", "play").empty());
    expectShown(1);
    EXPECT_TRUE(view->Done[1]);
    for (int k : {0, 2, 3}) EXPECT_FALSE(view->Done[k]);
    EXPECT_TRUE(reminderPending());
}

TEST_F(ExerciseTest, TheShownSkeletonAndTheWobblingButtonFollowTheLastTap) {
    for (int k : {3, 1, 1, 0, 2}) {
        SCOPED_TRACE("tapped " + std::to_string(k + 1));
        tapButton(k);
        seconds(0.3);
        expectShown(k);
    }
}

TEST_F(ExerciseTest, AnAnimationVoicePlaysWhenASkeletonsOwnAnimationChangesAndItsFileExists) {
    // Follow every skeleton's track 1 frame by frame: each change to an
    // animation with a voice file plays it once, whichever skeleton is shown.
    std::array<std::string, View::kExercises> last;
    for (int k = 0; k < View::kExercises; ++k) last[k] = view->Voices[k].last();
    size_t expected = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        if (frame == 300) tapButton(3);
        if (frame == 600) tapButton(1);
        frames(1);
        for (int k = 0; k < View::kExercises; ++k) {
            TrackEntry* e = view->Moms[k]->getCurrent(1);
            const std::string name = e && e->getAnimation() ? e->getAnimation()->getName() : "";
            if (!name.empty() && name != last[k]) {
                last[k] = name;
                if (name == "Exercise_Happy") ++expected;
            }
        }
    }
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(plays("Exercise_Happy.mp3").size(), expected);
    EXPECT_TRUE(events("missing").empty());
}

// ------------------------------------------------------------------ the end

TEST_F(ExerciseTest, TheFourthDifferentExerciseBringsTheBurstAfterOneSecondAndThePopupAfterThree) {
    for (int k : {0, 0, 1, 2}) {
        tapButton(k);
        seconds(0.5);
    }
    EXPECT_FALSE(view->Completed);
    tapButton(3);
    const double fourth = now();
    seconds(0.1);
    EXPECT_TRUE(view->Completed);
    seconds(1.0);
    auto burst = plays("PARTICLE.mp3");
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_NEAR(burst[0].t() - fourth, 1.0, 0.04);
    seconds(1.8);
    EXPECT_EQ(view->Popup, nullptr);
    seconds(0.3);
    ASSERT_NE(view->Popup, nullptr);
    EXPECT_EQ(view->Popup->getLocalZOrder(), 500000);
    EXPECT_EQ(view->Setting_Panel->getLocalZOrder(), 100);
    auto popup = hostCalls("sendScreen");
    ASSERT_FALSE(popup.empty());
    EXPECT_NEAR(popup.back().t() - fourth, 3.0, 0.04);
    // Never a second time, even with more taps (the popup swallows them).
    tapButton(0);
    seconds(5);
    EXPECT_EQ(plays("Well done.mp3").size(), 1u);
    EXPECT_EQ(plays("PARTICLE.mp3").size(), 1u);
}

}  // namespace

// ------------------------------------------------------------------ missing files

TEST_F(ShellTest, TheExerciseSceneRunsWithoutItsFiles) {
    auto* view = showWithoutFiles<Exerise_View>();
    ASSERT_NE(view, nullptr);
    plat::Trace::get().clearCaptured();
    // The buttons are empty sprites that no tap can hit; the scene goes on.
    for (int k = 0; k < Exerise_View::kExercises; ++k) tap(62, 600 - 130.0f * static_cast<float>(k));
    seconds(4.0);
    EXPECT_EQ(runningName(), "Exerise_View");
    EXPECT_FALSE(view->Completed);
    // Skeletons without animations queue nothing and log nothing every frame.
    EXPECT_LT(events("log").size(), 50u);
}
