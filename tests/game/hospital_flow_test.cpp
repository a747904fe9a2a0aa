// Level 10's hospital scene: the towel steps on the mother's face and the
// baby (hits, throttled sound, spots that keep their dirt between drags), the
// cut popup (clamp before scissors, returns off target), the weighing and the
// hand-over to the changing table, the back key and the idle reminders.
//
// Points are written in the scene layer's own (unsqueezed) space, as the
// scene writes them; the fixture turns them into window touches.
#include <cmath>
#include <string>
#include <vector>

#include "HintAnimation.h"
#include "ParticleSetup.h"
#include "Opration_Veiw_Second_Part.h"
#include "SettingPanel.h"
#include "LevelFixture.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

using View = Opration_Veiw_Second_Part;

// Where the child puts a finger.
const Vec2 kTowel(108, 450);         // the towel on the panel (228 - I5_Width)
const Vec2 kFace(716, 590);          // the towel's hit area covers all four face spots
const Vec2 kSpot1Only(712, 660);     // ... only the first one
const Vec2 kBabyBody(665, 435);      // the hit area (70 above the finger) covers the baby's three spots
const Vec2 kBabyInArms(744, 447);    // inside the weighing pick rectangle
const Vec2 kOnScale(908, 257);       // the end of the weighing hint
const Vec2 kClampBtn(621, 220);
const Vec2 kClampDrop(635, 320);     // the dragged clamp (100 above) covers the cord's mark
const Vec2 kScissorBtn(414, 220);
const Vec2 kScissorDrop(640, 332);
const Vec2 kNowhere(300, 650);

const std::vector<std::string> kIdleLines = {
    "Are you there_ I am waiting.mp3", "Come back, we are not done yet_.mp3",
    "hey, where are you_, baby needs your help.mp3", "Hey, where are you_.mp3",
    "I am alone, I need your help till the ambulance arrived.mp3"};

class HospitalTest : public leveltest::LevelTest<View> {
protected:
    HospitalTest() { keepSetUpTrace = true; }

    // The finger leaves without a release (the view may be gone).
    void cancel() {
        Director::getInstance()->getOpenGLView()->queueTouchCancel(0, 0, 0);
        frames(1);
    }
    // `n` moves a frame apart, wiggling one unit around `p`.
    void rub(const Vec2& p, int n) {
        for (int i = 0; i < n; ++i) move(p + Vec2(static_cast<float>(i % 2), 0));
    }
    // Moves from `a` to `b` in `n` steps.
    void slide(const Vec2& a, const Vec2& b, int n) {
        for (int i = 1; i <= n; ++i) move(a + (b - a) * (static_cast<float>(i) / n));
    }
    double firstPlay(const std::string& file) {
        auto p = plays(file);
        return p.empty() ? -1 : p.front().t();
    }
    std::vector<std::string> sceneNames() {
        std::vector<std::string> out;
        for (auto& e : events("scene")) out.push_back(e["name"]);
        return out;
    }

    // The scene's steps, as a child plays them.
    void towelReady() { until(6.1); }
    void cleanMom() {
        towelReady();
        down(kTowel);
        move(kFace + Vec2(30, 0));
        rub(kFace, 81);
        up(kFace);
        ASSERT_EQ(view->step(), View::Step::BabyBody);
        seconds(1.1);
    }
    void cleanBaby() {
        down(kTowel);
        rub(kBabyBody, 81);
        up(kBabyBody);
        ASSERT_EQ(view->step(), View::Step::WaitingCut);
        seconds(1.6);
        ASSERT_TRUE(view->Is_Cut_Popup);
    }
    void placeClamp() {
        down(kClampBtn);
        slide(kClampBtn, kClampDrop, 10);
        up(kClampDrop);
        seconds(1.05);
    }
    void cutCord() {
        down(kScissorBtn);
        slide(kScissorBtn, kScissorDrop, 10);
        up(kScissorDrop);
        seconds(5.3);
        ASSERT_FALSE(view->Is_Cut_Popup);
    }
    void toWeighing() {
        cleanMom();
        cleanBaby();
        placeClamp();
        cutCord();
        ASSERT_EQ(view->step(), View::Step::Weighing);
    }
};

// ------------------------------------------------------------------ opening

TEST_F(HospitalTest, TheTowelIsLockedUntilItsVoiceLine) {
    auto screen = hostCalls("sendScreen");
    ASSERT_FALSE(screen.empty());
    EXPECT_NE(screen.front().line.find("Maplewhisk : Opration_Veiw_Second_Part"), std::string::npos);
    until(1.05);
    EXPECT_NEAR(firstPlay("Wow! New born baby is here, can you take care of mom and little one_.mp3") - start, 1.0,
                0.05);
    until(5.9);
    down(kTowel);
    EXPECT_EQ(view->move_Item, View::kNothing);
    EXPECT_EQ(count("Other button.mp3"), 0u);
    up(kTowel);
    EXPECT_EQ(count("Clean my face.mp3"), 0u);

    until(6.1);
    EXPECT_NEAR(firstPlay("Clean my face.mp3") - start, 6.0, 0.05);
    EXPECT_EQ(view->Tools[View::kMomTowel]->getTag(), View::kToolReady);
    down(kTowel);
    EXPECT_EQ(view->move_Item, View::kMomTowel);
    EXPECT_EQ(count("Other button.mp3"), 1u);
    EXPECT_EQ(view->Tools[View::kMomTowel]->getScaleX(), 0.0f);
    EXPECT_EQ(view->Used_Tools[View::kMomTowel]->getScaleX(), 1.0f);
    EXPECT_EQ(view->Setting_Panel->getScaleX(), 0.0f);  // the bar hides while something is dragged
}

TEST_F(HospitalTest, TheMotherRocksTheCryingBabyThenKeepsHerIdleQueued) {
    // "Baby_Mom_Idle" (2 s) plays once, then "Baby Cry_Mom" eight times
    // (1.5 s each); her line for that animation is said once, as it starts.
    until(16.0);
    auto lines = plays("mom_Baby Cry_Mom.mp3");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].t() - start, 2.0, 0.05);
    // Past the eight, the idle list keeps one entry queued behind the current one.
    TrackEntry* current = view->Mom->getCurrent(1);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getAnimation()->getName(), "Baby_Mom_Idle");
    EXPECT_NE(current->getNext(), nullptr);
    EXPECT_EQ(view->Mom_Voice.last(), "Baby_Mom_Idle");
}

// ------------------------------------------------------------------ the towel's hits

TEST_F(HospitalTest, EightyOneHitsCleanAFullyDirtySpot) {
    towelReady();
    down(kTowel);
    rub(kSpot1Only, 80);
    EXPECT_GT(view->momSpot(1), 0.1f);
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(view->momSpot(k), 1.0f) << k;
    EXPECT_EQ(view->temp_var, 80);
    rub(kSpot1Only + Vec2(0, 1), 1);
    EXPECT_EQ(view->momSpot(1), 0.0f);
    EXPECT_EQ(view->temp_var, 81);
    // A clean spot takes no more hits: no count, no progress.
    const float bar = view->Progress_Bar->getPercentage();
    rub(kSpot1Only, 20);
    EXPECT_EQ(view->temp_var, 81);
    EXPECT_EQ(view->Progress_Bar->getPercentage(), bar);
    EXPECT_NEAR(bar, 81 * 0.29, 0.01);
}

TEST_F(HospitalTest, TheTowelSoundPlaysAtMostOnceInAThirdOfASecond) {
    towelReady();
    down(kTowel);
    rub(kFace, 70);  // a little over a second of rubbing, every spot still dirty
    auto snippets = plays("towel clean.mp3");
    ASSERT_GE(snippets.size(), 3u);
    for (size_t i = 1; i < snippets.size(); ++i)
        EXPECT_GE(snippets[i].t() - snippets[i - 1].t(), 0.3 - 1e-6) << i;
    // Each snippet is cut off 0.3 s after it started.
    const std::string firstId = snippets[0]["id"];
    auto stops = events("sound", "op", "stop");
    bool stopped = false;
    for (auto& s : stops)
        if (s["id"] == firstId) {
            stopped = true;
            EXPECT_NEAR(s.t() - snippets[0].t(), 0.3, 0.02);
        }
    EXPECT_TRUE(stopped);
}

TEST_F(HospitalTest, SpotsKeepTheirDirtBetweenDragsAndTheTowelFliesHome) {
    towelReady();
    down(kTowel);
    rub(kSpot1Only, 40);
    const float halfway = view->momSpot(1);
    EXPECT_NEAR(halfway, 0.6f, 0.001f);
    up(kSpot1Only);
    // The towel flies home in 0.5 s, the bar is back and input is locked for 1 s.
    EXPECT_EQ(view->Setting_Panel->getScaleX(), 1.0f);
    seconds(0.6);
    EXPECT_EQ(view->move_Item, View::kNothing);
    EXPECT_EQ(view->Used_Tools[View::kMomTowel]->getScaleX(), 0.0f);
    EXPECT_EQ(view->Tools[View::kMomTowel]->getScaleX(), 1.0f);
    EXPECT_LT(view->Hint->tapHand->getPosition().distance(Vec2(210 - 120, 515)), 21.0f);  // the towel hint again
    down(kTowel);
    EXPECT_EQ(view->move_Item, View::kNothing);  // still locked
    up(kTowel);
    seconds(0.5);
    down(kTowel);
    ASSERT_EQ(view->move_Item, View::kMomTowel);
    rub(kSpot1Only, 40);
    EXPECT_GT(view->momSpot(1), 0.1f);
    rub(kSpot1Only, 1);
    EXPECT_EQ(view->momSpot(1), 0.0f);  // 41 more hits: 81 in all
}

TEST_F(HospitalTest, ACancelledTouchSendsTheTowelHomeLikeARelease) {
    towelReady();
    down(kTowel);
    rub(kSpot1Only, 10);
    cancel();
    seconds(0.6);
    EXPECT_EQ(view->move_Item, View::kNothing);
    EXPECT_EQ(view->Tools[View::kMomTowel]->getScaleX(), 1.0f);
}

// ------------------------------------------------------------------ the two towel steps

TEST_F(HospitalTest, TheCleanMotherHandsTheTowelToTheBabyStep) {
    towelReady();
    down(kTowel);
    move(kFace + Vec2(30, 0));
    rub(kFace, 81);
    EXPECT_EQ(view->step(), View::Step::BabyBody);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(view->momSpot(k), 0.0f) << k;
    EXPECT_NEAR(view->Progress_Bar->getPercentage(), 4 * 81 * 0.29, 0.05);  // about 94 %
    EXPECT_EQ(count("clean baby with the help of the towel.mp3"), 1u);
    EXPECT_EQ(view->Tools[View::kMomTowel]->getTag(), View::kToolLocked);
    EXPECT_EQ(view->Tools[View::kBabyTowel]->getTag(), View::kToolReady);
    frames(2);
    EXPECT_EQ(count("PARTICLE 1.mp3"), 1u);
    seconds(0.35);
    EXPECT_EQ(view->Progress_Back->getScaleX(), 0.0f);
    EXPECT_EQ(view->Progress_Bar->getPercentage(), 0.0f);
    up(kFace);
    seconds(1.0);
    // The towel on the panel is now the baby's invisible twin; both images leave.
    down(kTowel);
    EXPECT_EQ(view->move_Item, View::kBabyTowel);
    EXPECT_EQ(view->Tools[View::kMomTowel]->getScaleX(), 0.0f);
    EXPECT_EQ(view->Tools[View::kBabyTowel]->getScaleX(), 0.0f);
    rub(kBabyBody, 81);
    EXPECT_EQ(view->step(), View::Step::WaitingCut);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(view->babySpot(k), 0.0f) << k;
    EXPECT_NEAR(view->Progress_Bar->getPercentage(), 3 * 81 * 0.4, 0.05);  // about 97 %
    EXPECT_EQ(view->Progress_Back->getPosition(), Vec2(406, 599));
    frames(2);
    EXPECT_EQ(count("PARTICLE 1.mp3"), 2u);
    const double clean = now();
    up(kBabyBody);
    seconds(1.6);
    ASSERT_TRUE(view->Is_Cut_Popup);
    EXPECT_NEAR(firstPlay("Put the clamps on umbilical cord.mp3") - clean, 1.5, 0.05);
}

// ------------------------------------------------------------------ the cut popup

TEST_F(HospitalTest, TheScissorsWaitForTheClampAndTheCutClosesThePopup) {
    cleanMom();
    cleanBaby();
    // The hand that leads the clamp to the cord is drawn over the popup.
    EXPECT_LT(view->Cut_Layer->getLocalZOrder(), view->Hint->getLocalZOrder());
    EXPECT_LT(view->Cut_Layer->getLocalZOrder(), view->Particles->getLocalZOrder());
    EXPECT_EQ(view->Hint->getParent(), view->Cut_Layer->getParent());
    seconds(0.6);
    EXPECT_EQ(view->Hint->hand->getOpacity(), 255);
    // While the popup is open only its buttons answer.
    down(kTowel);
    EXPECT_EQ(view->move_Item, View::kNothing);
    up(kTowel);
    const size_t taps = count("Other button.mp3");
    down(kScissorBtn);
    EXPECT_EQ(view->Cut_Item, View::kNoCutTool);
    EXPECT_EQ(count("Other button.mp3"), taps);
    up(kScissorBtn);

    placeClamp();
    EXPECT_EQ(count("clip put.mp3"), 1u);
    EXPECT_EQ(count("Cut the umbilical corn with the scissors.mp3"), 1u);
    EXPECT_GE(firstPlay("Cut the umbilical corn with the scissors.mp3"), firstPlay("clip put.mp3"));
    EXPECT_EQ(view->Clamp_1->getScaleX(), 1.0f);
    EXPECT_EQ(view->Clamp_2->getScaleX(), 1.0f);
    EXPECT_EQ(view->Scissor_Btn->getOpacity(), 255);
    EXPECT_EQ(view->Clamp_Btn->getScaleX(), 0.0f);  // a used button stays hidden

    const double cut = now() + 1.0 / 60;
    cutCord();
    // The snipping sound plays at once and every 0.5 s until the blades reach the cord.
    auto snips = plays("scissor cut.mp3");
    ASSERT_GE(snips.size(), 4u);
    EXPECT_LE(snips.size(), 5u);
    for (size_t i = 1; i < snips.size(); ++i) EXPECT_NEAR(snips[i].t() - snips[i - 1].t(), 0.5, 0.02) << i;
    EXPECT_EQ(view->Cord_Img->getFileName(), "Cut_Part_02.png");
    EXPECT_NEAR(firstPlay("Now, check the weight of baby.mp3") - cut, 5.2, 0.1);
    EXPECT_EQ(view->Cut_Layer->getPosition(), Vec2(100000, 100000));
    Slot* cord = view->Mom->findSlot("Baby_Images/Color-Lookup-1-copy-2");
    ASSERT_NE(cord, nullptr);
    EXPECT_EQ(cord->getColor().a, 0.0f);
    EXPECT_EQ(view->Tools[3]->getTag(), View::kWeighingOpen);
    EXPECT_EQ(view->Setting_Panel->getScaleX(), 1.0f);
}

struct CutToolCase {
    const char* name;
    bool clampFirst;  // the scissors need the clamp on the cord
    Vec2 button;
    int item;
};

class CutToolTest : public HospitalTest, public ::testing::WithParamInterface<CutToolCase> {};

TEST_P(CutToolTest, ACutToolLetGoOffTargetFliesBackAndLocksInputForHalfASecond) {
    const CutToolCase c = GetParam();
    cleanMom();
    cleanBaby();
    if (c.clampFirst) placeClamp();
    Sprite* button = c.item == View::kClamp ? view->Clamp_Btn : view->Scissor_Btn;
    down(c.button);
    ASSERT_EQ(view->Cut_Item, c.item);
    EXPECT_EQ(button->getScaleX(), 0.0f);
    // The scissors start under the finger, the clamp 100 above it; both
    // follow 100 above it from the first move.
    EXPECT_EQ(view->Cut_Drag->getPosition(), c.button + Vec2(0, c.item == View::kClamp ? 100.0f : 0.0f));
    move(c.button + Vec2(5, 0));
    EXPECT_EQ(view->Cut_Drag->getPosition(), c.button + Vec2(5, 100));
    move(kNowhere);
    up(kNowhere);
    EXPECT_FALSE(view->touchListener->isEnabled());
    seconds(0.4);
    EXPECT_EQ(view->Cut_Item, c.item);  // still on its way back
    seconds(0.15);
    EXPECT_EQ(view->Cut_Item, View::kNoCutTool);
    EXPECT_EQ(button->getScaleX(), 1.0f);
    EXPECT_EQ(view->Cut_Drag->getScaleX(), 0.0f);
    EXPECT_TRUE(view->touchListener->isEnabled());
    down(c.button);
    EXPECT_EQ(view->Cut_Item, c.item);  // and can be picked again
}

INSTANTIATE_TEST_SUITE_P(Popup, CutToolTest,
                         ::testing::Values(CutToolCase{"Clamp", false, kClampBtn, View::kClamp},
                                           CutToolCase{"Scissors", true, kScissorBtn, View::kScissors}),
                         [](const ::testing::TestParamInfo<CutToolCase>& info) { return info.param.name; });

// ------------------------------------------------------------------ weighing and hand-over

TEST_F(HospitalTest, ABabyLetGoOffTheScaleReturnsToItsMother) {
    toWeighing();
    down(kBabyInArms);
    ASSERT_EQ(view->move_Item, View::kCarriedBaby);
    EXPECT_EQ(view->Baby->getScaleX(), 0.35f);
    EXPECT_EQ(view->Idle_Anims, (std::vector<std::string>{"Baby_Mom_Idle_2", "Baby_Mom_Idle_2_EB"}));
    move(kNowhere);
    up(kNowhere);
    EXPECT_FALSE(view->touchListener->isEnabled());
    seconds(0.35);
    EXPECT_EQ(view->Baby->getScaleX(), 0.0f);
    EXPECT_EQ(view->move_Item, View::kNothing);
    seconds(0.5);  // the weighing hint slides from the baby again, after its 0.5 s wait
    EXPECT_LT(view->Hint->hand->getPosition().distance(Vec2(694 + 50, 447)), 60.0f);
    EXPECT_EQ(view->Hint->hand->getOpacity(), 255);
    EXPECT_EQ(view->Idle_Anims, std::vector<std::string>{"Baby_Mom_Idle"});
    seconds(0.2);
    down(kBabyInArms);
    EXPECT_EQ(view->move_Item, View::kCarriedBaby);  // the weighing stays open
}

TEST_F(HospitalTest, TheBabyOnTheScaleEndsTheSceneWithAHalfSecondIris) {
    toWeighing();
    down(kBabyInArms);
    slide(kBabyInArms, kOnScale, 12);
    ASSERT_EQ(count("temperature.mp3"), 1u);
    const double onScale = firstPlay("temperature.mp3");
    EXPECT_EQ(count("Its perfect.mp3"), 1u);
    EXPECT_FALSE(view->touchListener->isEnabled());
    up(kOnScale);
    seconds(0.7);
    EXPECT_EQ(view->Baby->getPosition(), Vec2(880, 166));
    EXPECT_EQ(view->step(), View::Step::Finished);
    EXPECT_EQ(view->Tools[3]->getTag(), View::kToolLocked);
    EXPECT_NEAR(firstPlay("PARTICLE.mp3") - onScale, 0.6, 0.05);
    seconds(4.8);
    auto names = sceneNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "TransitionRoundFade");
    EXPECT_EQ(names.back(), "OperationView4");
    auto scenes = events("scene");
    EXPECT_NEAR(scenes[scenes.size() - 2].t() - onScale, 4.8, 0.05);
    EXPECT_NEAR(scenes.back().t() - scenes[scenes.size() - 2].t(), 0.5, 0.05);
    bool named = false;
    for (auto& e : hostCalls("sendScreen")) named = named || e.line.find("\"Maplewhisk:OperationView4\"") != std::string::npos;
    EXPECT_TRUE(named);
}

// ------------------------------------------------------------------ back key

TEST_F(HospitalTest, TheBackKeyIsIgnoredInTheFirstSecondThenOpensTheLevelScreen) {
    seconds(0.5);
    back();
    seconds(1.2);
    EXPECT_EQ(runningName(), "Opration_Veiw_Second_Part");
    back();
    EXPECT_FALSE(view->keyListener->isEnabled());
    EXPECT_FALSE(view->Setting_Panel->keyListener->isEnabled());
    seconds(1.2);
    EXPECT_EQ(runningName(), "LevelScreen");
}

TEST_F(HospitalTest, TheBackKeyAfterTheWeighingDropsTheHandOver) {
    toWeighing();
    down(kBabyInArms);
    slide(kBabyInArms, kOnScale, 12);
    up(kOnScale);
    seconds(2.0);
    back();
    seconds(6.0);
    EXPECT_EQ(runningName(), "LevelScreen");
    for (auto& n : sceneNames()) EXPECT_NE(n, "OperationView4");
}

// A back press while a move of the scene's own nodes runs: what that move's
// end would voice never plays over the level screen.
struct BackDuringMoveCase {
    const char* name;
    int step;  // 0 the clamp's jump, 1 the blades' cut, 2 the popup closing
    std::vector<std::string> silent;
};

class BackDuringMoveTest : public HospitalTest, public ::testing::WithParamInterface<BackDuringMoveCase> {};

TEST_P(BackDuringMoveTest, NothingOfTheSceneSoundsAfterTheBackKey) {
    const BackDuringMoveCase c = GetParam();
    cleanMom();
    cleanBaby();
    if (c.step == 0) {
        down(kClampBtn);
        slide(kClampBtn, kClampDrop, 10);
        up(kClampDrop);
        seconds(0.2);  // the clamp is jumping onto the cord
    } else {
        placeClamp();
        down(kScissorBtn);
        slide(kScissorBtn, kScissorDrop, 10);
        up(kScissorDrop);
        seconds(c.step == 1 ? 0.7 : 4.7);  // the blades close / the popup is about to close
    }
    back();
    const double pressed = now();
    seconds(1.5);
    EXPECT_EQ(runningName(), "LevelScreen");
    for (auto& e : events("sound", "op", "play"))
        for (const std::string& file : c.silent)
            EXPECT_FALSE(e["file"] == file && e.t() > pressed) << file << " at " << e.t() - pressed;
}

INSTANTIATE_TEST_SUITE_P(
    Popup, BackDuringMoveTest,
    ::testing::Values(
        BackDuringMoveCase{"ClampJump", 0, {"clip put.mp3", "Cut the umbilical corn with the scissors.mp3"}},
        BackDuringMoveCase{"Cutting", 1, {"scissor cut.mp3", "Now, check the weight of baby.mp3"}},
        BackDuringMoveCase{"Closing", 2, {"Now, check the weight of baby.mp3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ reminders

TEST_F(HospitalTest, RemindersComeAfterTwentySecondsThenEveryTwentyFive) {
    until(20.05);
    auto lines = [&] {
        std::vector<shelltest::Event> out;
        for (auto& e : events("sound", "op", "play"))
            for (auto& l : kIdleLines)
                if (e["file"] == l) out.push_back(e);
        return out;
    };
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NEAR(lines()[0].t() - start, 20.0, 0.05);
    until(45.05);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_NEAR(lines()[1].t() - start, 45.0, 0.05);
    // A touch down silences the reminder; the next one comes 20 s after the touch up.
    const std::string id = lines()[1]["id"];
    down(kNowhere);
    bool stopped = false;
    for (auto& s : events("sound", "op", "stop")) stopped = stopped || s["id"] == id;
    EXPECT_TRUE(stopped);
    seconds(30);
    EXPECT_EQ(lines().size(), 2u);  // none while the finger is down
    up(kNowhere);
    const double released = now();
    seconds(20.1);
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_NEAR(lines()[2].t() - released, 20.0, 0.05);
}

// The last wipe on the mother locks input while the finger is still down, so
// its release never reaches the scene's handlers; the reminder still comes
// 20 s after that release.
TEST_F(HospitalTest, AReleaseDuringALockStillStartsTheReminder) {
    towelReady();
    down(kTowel);
    rub(kFace, 81);
    ASSERT_EQ(view->step(), View::Step::BabyBody);
    ASSERT_FALSE(view->touchListener->isEnabled());
    up(kFace);
    const double released = now();
    seconds(20.1);
    size_t reminders = 0;
    double at = -1;
    for (auto& e : events("sound", "op", "play"))
        for (auto& l : kIdleLines)
            if (e["file"] == l && e.t() > released - 1) ++reminders, at = e.t();
    ASSERT_EQ(reminders, 1u);
    EXPECT_NEAR(at - released, 20.0, 0.05);
    // The finger lifted during the lock is free: the next touch picks the towel.
    down(kTowel);
    EXPECT_EQ(view->move_Item, View::kBabyTowel);
    up(kTowel);
}

// With the view's multi-touch on (another scene may leave it so), a second
// finger neither steers the towel nor sends it home, and the reminder waits
// for the last finger to lift.
TEST_F(HospitalTest, OnlyTheFirstFingerWipes) {
    GLView* glview = Director::getInstance()->getOpenGLView();
    glview->setMultipleTouchEnabled(true);
    towelReady();
    down(kTowel);
    const Vec2 held = view->Used_Tools[View::kMomTowel]->getPosition();
    down(kNowhere, 1);
    move(kFace, 1);
    EXPECT_EQ(view->Used_Tools[View::kMomTowel]->getPosition(), held);
    EXPECT_EQ(view->temp_var, 0);
    up(kFace, 1);
    EXPECT_EQ(view->move_Item, View::kMomTowel);
    seconds(21);
    for (auto& e : events("sound", "op", "play"))
        for (auto& l : kIdleLines) EXPECT_NE(e["file"], l) << "a reminder while the towel is held";
    rub(kFace, 3);
    EXPECT_EQ(view->temp_var, 3 * View::kMomSpots);  // each move wipes the four spots
    up(kFace);
    glview->setMultipleTouchEnabled(false);
}

// ------------------------------------------------------------------ the pack

// The placeholder mother draws each dirt spot inside the area the towel has
// to cover to wipe it.
TEST_F(HospitalTest, TheDirtSpotsSitOnTheirHitAreas) {
    frames(2);
    struct Case {
        std::string slot;
        Rect target;  // in the scene layer's space
    };
    const std::vector<Case> cases = {
        {"Drop_Mom_1", Rect(772 - 100, 583, 80, 60)},         {"Drop_Mom_2", Rect(745 - 100, 541, 80, 60)},
        {"Drop_Mom_3", Rect(777 - 100, 560, 80, 60)},         {"Drop_Mom_4", Rect(807 - 100, 537, 80, 60)},
        {"Baby_Images/Drop_1", Rect(704 - 80, 462, 45, 50)}, {"Baby_Images/Drop_2", Rect(742 - 80, 495, 45, 50)},
        {"Baby_Images/Drop_3", Rect(708 - 80, 505, 45, 50)},
    };
    for (const Case& c : cases) {
        Bone* bone = view->Mom->findBone(c.slot);
        ASSERT_NE(bone, nullptr) << c.slot;
        const Vec2 at =
            view->convertToNodeSpace(view->Mom->convertToWorldSpace(Vec2(bone->getWorldX(), bone->getWorldY())));
        EXPECT_TRUE(c.target.containsPoint(at)) << c.slot << " at " << at.x << "," << at.y;
    }
}

// ------------------------------------------------------------------ missing files

TEST_F(ShellTest, TheHospitalSceneRunsWithoutItsFiles) {
    auto* view = showWithoutFiles<View>();
    ASSERT_NE(view, nullptr);
    plat::Trace::get().clearCaptured();
    seconds(6.5);
    // The towel is an empty sprite that no touch can hit; the scene goes on.
    tap(188.8f, 450);
    tap(675.2f, 590);
    seconds(1.0);
    EXPECT_EQ(runningName(), "Opration_Veiw_Second_Part");
    EXPECT_EQ(view->move_Item, View::kNothing);
    EXPECT_EQ(view->step(), View::Step::MomFace);
    // A mother without animations gets none queued, and nothing is logged every frame.
    EXPECT_LT(events("log").size(), 50u);
}

}  // namespace
