// The changing table of level 10: the powder's puffs (not before the bottle
// has tipped over, at most one per 0.3 s, only over the baby, counted across
// a release), the box locked until the powder is done and the bottle used
// after it, the diaper on as the finger enters its area, the three swaddle
// taps (a tap while a stage still fades in does not count, taps before the
// diaper do nothing), the hand-over to the feeding scene through a 1.0 s
// iris with both back keys off, and the back key.
//
// Points are written in the scene layer's own space, as the scene writes
// them; the fixture turns them into window touches through the squeeze.
#include <string>
#include <vector>

#include "OperationView4.h"
#include "SettingPanel.h"
#include "LevelFixture.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

using View = OperationView4;

const Vec2 kBottle(949, 490);
const Vec2 kBox(933, 639);
const Vec2 kOverBaby(660, 500);   // inside the powder area
const Vec2 kAside(800, 300);      // outside every area
const Vec2 kOnHips(480, 150);     // inside the diaper area
const Vec2 kOnBody(470, 270);     // inside the swaddle area

float slotAlpha(SkeletonAnimation* skeleton, const std::string& name) {
    Slot* slot = skeleton->findSlot(name);
    return slot ? slot->getColor().a : -1.0f;
}

class ChangingTableTest : public leveltest::LevelTest<View> {
protected:
    void beforeScene() override { RunningPhase = 10; }

    // Moves over the baby every frame for `s` seconds (alternating a little,
    // as a finger does).
    void rub(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) move(kOverBaby + Vec2(static_cast<float>(i % 2), 0));
    }
    void powderDone() {
        down(kBottle);
        rub(2.0);
        ASSERT_EQ(view->stage(), View::Stage::Diaper);
        up(kOverBaby);
    }
    void diaperOn() {
        powderDone();
        down(kBox);
        move(kOnHips);
        ASSERT_EQ(view->stage(), View::Stage::Swaddle);
        up(kOnHips);
    }
};

TEST_F(ChangingTableTest, PuffsWaitForTheTiltComeAtMostEveryThirdOfASecondAndOnlyOverTheBaby) {
    seconds(1.1);
    down(kBottle);
    ASSERT_EQ(view->heldTool(), View::Tool::Powder);
    EXPECT_FALSE(view->PowderBottle->isVisible());
    EXPECT_EQ(plays("tap button.mp3").size(), 1u);

    // Outside the powder area nothing comes, however long.
    for (int i = 0; i < 60; ++i) move(kAside + Vec2(static_cast<float>(i % 2), 0));
    EXPECT_EQ(view->puffsGiven(), 0);

    // A fresh pick: the tilt starts again.
    up(kAside);
    down(kBottle);
    const double repicked = now();
    std::vector<double> puffTimes;
    for (int i = 0; i < 150 && view->puffsGiven() < View::kPuffsNeeded; ++i) {
        const int before = view->puffsGiven();
        move(kOverBaby + Vec2(static_cast<float>(i % 2), 0));
        if (view->puffsGiven() > before) puffTimes.push_back(now());
    }
    ASSERT_EQ(puffTimes.size(), static_cast<size_t>(View::kPuffsNeeded));
    EXPECT_GE(puffTimes[0] - repicked, 0.5 - 1e-6) << "the first puff waits for the tilt";
    for (size_t i = 1; i < puffTimes.size(); ++i) EXPECT_GE(puffTimes[i] - puffTimes[i - 1], 0.3 - 1e-6);
}

TEST_F(ChangingTableTest, PuffsCountAcrossAReleaseAndTheToolsUnlockInTurn) {
    seconds(1.1);
    // The box is locked before the powder.
    tapAt(kBox);
    EXPECT_EQ(view->heldTool(), View::Tool::None);
    EXPECT_EQ(view->Box->getOpacity(), 150);

    down(kBottle);
    while (view->puffsGiven() < 2) move(kOverBaby);
    up(kAside);
    EXPECT_EQ(view->heldTool(), View::Tool::None);
    EXPECT_TRUE(view->PowderBottle->isVisible());
    EXPECT_EQ(view->PowderBottle->getFileName(), "PowderBottle_1.png");
    EXPECT_TRUE(view->Setting_Panel->isVisible());
    EXPECT_GE(view->Hand->getPosition().x, 99999) << "the hint hand is parked";

    down(kBottle);
    rub(1.5);
    EXPECT_EQ(view->puffsGiven(), View::kPuffsNeeded) << "the two puffs given before count";
    EXPECT_EQ(view->stage(), View::Stage::Diaper);
    EXPECT_EQ(plays("PARTICLE 1.mp3").size(), 1u);
    EXPECT_EQ(view->PowderBottle->getOpacity(), 150);
    EXPECT_EQ(view->PowderBottle->getNumberOfRunningActions(), 0u) << "no more jumping";
    EXPECT_EQ(view->PowderBottle->getPosition(), kBottle) << "it stands on its place, not in mid-jump";
    EXPECT_EQ(view->Box->getOpacity(), 255);
    up(kOverBaby);

    // The used bottle cannot be taken again.
    tapAt(kBottle);
    EXPECT_EQ(view->heldTool(), View::Tool::None);
}

TEST_F(ChangingTableTest, TheDiaperGoesOnAsTheFingerEntersAndTapsBeforeItDoNothing) {
    seconds(1.1);
    tapAt(kOnBody);
    EXPECT_EQ(view->swaddleTaps(), 0);
    powderDone();
    tapAt(kOnBody);
    EXPECT_EQ(view->swaddleTaps(), 0);

    down(kBox);
    ASSERT_EQ(view->heldTool(), View::Tool::Diaper);
    EXPECT_FALSE(view->Box->isVisible());
    move(kOnHips);  // no release needed
    EXPECT_EQ(view->stage(), View::Stage::Swaddle);
    EXPECT_EQ(view->heldTool(), View::Tool::None);
    EXPECT_EQ(slotAlpha(view->Baby, "Diaper"), 1.0f);
    EXPECT_EQ(slotAlpha(view->Baby, "pumpkin"), 0.0f);
    EXPECT_EQ(plays("PARTICLE 1.mp3").size(), 2u);
    EXPECT_GE(view->Box->getPosition().x, 99999) << "the box is put away";
    EXPECT_EQ(view->Hand->getRotation(), -45) << "the tap hint for swaddling";
    up(kOnHips);
}

TEST_F(ChangingTableTest, ATapWhileAStageFadesInDoesNotCountAndTheThirdHandsOver) {
    seconds(1.1);
    diaperOn();
    tapAt(kOnBody);
    EXPECT_EQ(view->swaddleTaps(), 1);
    EXPECT_FALSE(view->ClothBack->isVisible());
    EXPECT_EQ(slotAlpha(view->Baby, "R_Leg"), 0.0f);
    tapAt(kOnBody);  // stage 1 still fading in
    EXPECT_EQ(view->swaddleTaps(), 1);
    seconds(1.0);
    EXPECT_EQ(slotAlpha(view->Baby, "01"), 1.0f);
    tapAt(kOnBody);
    EXPECT_EQ(view->swaddleTaps(), 2);
    seconds(1.0);
    EXPECT_EQ(slotAlpha(view->Baby, "01"), 0.0f);
    EXPECT_EQ(slotAlpha(view->Baby, "02"), 1.0f);

    const size_t burstsBefore = plays("PARTICLE 1.mp3").size();
    tapAt(kOnBody);
    const double third = now();
    EXPECT_EQ(view->swaddleTaps(), 3);
    EXPECT_EQ(plays("PARTICLE.mp3").size(), 1u);
    EXPECT_FALSE(view->touchListener->isEnabled());
    EXPECT_FALSE(view->keyListener->isEnabled());
    EXPECT_FALSE(view->Setting_Panel->keyListener->isEnabled()) << "the bar's back key goes with the scene's";

    // Back presses during the hand-over change nothing, early or late.
    seconds(0.5);
    back();
    seconds(3.0);
    EXPECT_EQ(plays("PARTICLE 1.mp3").size(), burstsBefore + 1) << "the phase burst 3 s after the third tap";
    seconds(2.0);
    back();
    seconds(1.6);
    const auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "TransitionRoundFade");
    EXPECT_NEAR(scenes[0].t() - third, 6.0, 0.05);
    EXPECT_EQ(scenes[1]["name"], "OperationView5");
    EXPECT_NEAR(scenes[1].t() - scenes[0].t(), 1.0, 0.05) << "a 1.0 s iris";
}

TEST_F(ChangingTableTest, BackKeyIgnoredInTheFirstSecondThenToTheLevelScreen) {
    back();
    seconds(1.5);
    EXPECT_EQ(events("scene").size(), 0u);
    down(kBottle);
    back();
    seconds(1.2);
    EXPECT_EQ(runningName(), "LevelScreen");
}

}  // namespace
