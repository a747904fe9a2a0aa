// The health checkup's tool flow: which tool can be picked, what a miss does
// (also a release within the pick pulse), how long each reaction locks
// input, the heart, scanner and baby-heart meters by frame count, the cuff's
// pumps, the end of the level, the back key and the idle reminder.
//
// Points are written in the scene layer's own (unmirrored) space, as the
// scene writes them; the fixture turns them into window touches. The tray's
// generic behaviour (picks, pulses, misses, grips, locks) is tested on a
// two-tool scene in kit_tray_test.cpp; the rows here are the checkup's own.
#include <cmath>
#include <string>
#include <vector>

#include "HintAnimation.h"
#include "Phase1_CheckupView.h"
#include "SettingPanel.h"
#include "LevelFixture.h"
#include "WellDonePopup.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

using View = Phase1_CheckupView;
using Zoom = Phase1_UltrasoundView;
using State = ToolTray::State;

const Vec2 kParked(100000, 100000);
// Finger points that start each step (the drag rules put the image at an
// offset from the finger), and a point that misses every target.
const Vec2 kCapDrop(264, 613);
const Vec2 kThermometerDrop(327, 442);
const Vec2 kStethoscopeContact(381, 537);
const Vec2 kTapeDrop(394, 247);
const Vec2 kCuffDrop(188, 353);
const Vec2 kCuffOnArm(250, 345);
const Vec2 kCreamDrop(355, 200);
const Vec2 kScanContact(420, 245);
const Vec2 kZoomTapeDrop(415, 445);
const Vec2 kZoomHeartContact(595, 495);
const Vec2 kNowhere(600, 650);

const std::vector<std::string> kIdleLines = {
    "Some more checkups are left where are you.mp3", "Hey I am waiting for checkups.mp3",
    "These checkups are necessary ones are you there.mp3", "Hey You there, we cant miss out routine checkups.mp3"};

class CheckupTest : public leveltest::LevelTest<View> {
protected:
    void beforeScene() override { isIphone5 = squeezeOn; }

    // Waits until touches are live (2.5 s after the scene started).
    void live() { frames(static_cast<int>((start + 2.6 - now()) * 60)); }

    // Makes `tool` the ready one, as if the tools before it were done.
    void readyOnly(int tool) {
        for (int i = 0; i < View::kToolCount; ++i)
            view->Tray.setToolState(i, i == tool ? ToolTray::ToolState::Ready : ToolTray::ToolState::Locked);
    }

    // Picks `tool` from its tray place and holds it past the pick pulse.
    void pick(int tool) {
        down(view->Tray.def(tool).home);
        seconds(0.25);
    }

    bool arrowNear(HintAnimation* hint, const Vec2& p) {
        return hint->arrowHand->getPosition().distance(p) <= 15.5f;
    }
    bool arrowParked(HintAnimation* hint) { return hint->arrowHand->getPosition().x >= 9999; }

    // Opens the ultrasound view through the scanner's last contact move.
    void openZoom() {
        live();
        readyOnly(View::kScanner);
        view->ScanFill.reset(95.5f);
        pick(View::kScanner);
        move(kScanContact);
        ASSERT_EQ(view->Tray.state(), State::Busy);
        up(kScanContact);
        seconds(0.4);
        ASSERT_EQ(view->Ultrasound.ZoomLayer->getScaleX(), 1.0f);
        ASSERT_EQ(zoom().state(), State::Idle);
    }

    ToolTray& zoom() { return view->Ultrasound.Tray; }

    bool squeezeOn = true;
};

// ------------------------------------------------------------------ set-up

TEST_F(CheckupTest, SetUpMirrorsTheLayerAndGivesItsOverlaysAnUprightScale) {
    EXPECT_EQ(view->getScaleX(), -0.8f);  // mirrored and squeezed
    EXPECT_EQ(view->Setting_Panel->getScaleX(), -1.0f);
    EXPECT_EQ(view->Setting_Panel->getLocalZOrder(), 100000);
    EXPECT_EQ(view->Setting_Panel->Level_Btn->getPosition(), Vec2(1024 - 660, 768 - 60));
    // A layer point x shows on the window at 512 - 0.8 (x - 512).
    EXPECT_NEAR(window(Vec2(749, 162)).x, 512 - 0.8f * (749 - 512), 0.01f);
    EXPECT_EQ(view->Tray.state(), State::Idle);
    EXPECT_EQ(view->Tray.icon(View::kCap)->getOpacity(), 255);
    EXPECT_TRUE(view->Tray.icon(View::kCream)->isFlippedX());
    EXPECT_EQ(view->Ultrasound.ZoomLayer->getScaleX(), 0.0f);
    // The back-key latch is up for the first 2 s.
    EXPECT_TRUE(isShare);
    seconds(1.1);
    EXPECT_TRUE(arrowNear(view->Hint, Vec2(635, 147)));
    seconds(1.0);
    EXPECT_FALSE(isShare);
}

// ------------------------------------------------------------------ picking

TEST_F(CheckupTest, OnlyTheReadyToolIsPickedAndOnlyOnceTouchesAreLive) {
    // The touch listener comes alive 2.5 s after the start.
    seconds(2.0);
    tapAt(view->Tray.def(View::kCap).home);
    EXPECT_EQ(view->Tray.state(), State::Idle);
    EXPECT_EQ(count("tap button.mp3"), 0u);

    live();
    for (int tool : {View::kCuff, View::kStethoscope, View::kCream, View::kTape, View::kThermometer, View::kScanner}) {
        SCOPED_TRACE(tool);
        down(view->Tray.def(tool).home);
        EXPECT_EQ(view->Tray.state(), State::Idle);
        up(view->Tray.def(tool).home);
    }
    EXPECT_EQ(count("tap button.mp3"), 0u);

    down(view->Tray.def(View::kCap).home);
    EXPECT_EQ(view->Tray.held(), View::kCap);
    EXPECT_EQ(count("tap button.mp3"), 1u);
    seconds(0.25);
    // The drag image is under the finger once the 0.2 s pulse has ended.
    EXPECT_FALSE(view->Tray.icon(View::kCap)->isVisible());
    EXPECT_TRUE(view->Tray.image(View::kCap)->isVisible());
    EXPECT_LT(view->Tray.image(View::kCap)->getPosition().distance(view->Tray.def(View::kCap).home), 0.01f);
}

TEST_F(CheckupTest, ASecondQuickTouchIsRefusedWhileTheFirstOneIsInPlay) {
    live();
    tapAt(view->Tray.def(View::kCap).home);
    frames(2);
    tapAt(view->Tray.def(View::kCap).home);
    EXPECT_EQ(count("tap button.mp3"), 1u);
    seconds(0.5);
    EXPECT_EQ(view->Tray.state(), State::Idle);
}

struct MissCase {
    const char* name;
    int tool;
    Vec2 arrow;  // the tray arrow that points at the tool again
};

std::string missName(const ::testing::TestParamInfo<MissCase>& info) { return info.param.name; }

class MissTest : public CheckupTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(MissTest, AMissFliesTheToolHomeAndPointsAtItAgain) {
    const MissCase c = GetParam();
    live();
    readyOnly(c.tool);
    pick(c.tool);
    move(kNowhere);
    move(kNowhere + Vec2(5, 5));
    up(kNowhere + Vec2(5, 5));
    EXPECT_EQ(view->Tray.state(), State::Busy);
    seconds(0.35);
    EXPECT_EQ(view->Tray.state(), State::Idle);
    EXPECT_TRUE(view->Tray.icon(c.tool)->isVisible());
    EXPECT_EQ(view->Tray.icon(c.tool)->getOpacity(), 255);
    EXPECT_FALSE(view->Tray.image(c.tool)->isVisible());
    EXPECT_EQ(view->Tray.image(c.tool)->getPosition(), kParked);
    EXPECT_TRUE(arrowNear(view->Hint, c.arrow));
    EXPECT_EQ(view->ContactMarker->getPosition(), kParked);
    EXPECT_EQ(count("PARTICLE 1.mp3"), 0u);
    if (c.tool == View::kStethoscope) {
        EXPECT_FALSE(view->isScheduled(schedule_selector(View::HeartFill)));
    }
    if (c.tool == View::kScanner) {
        EXPECT_EQ(view->ScreenSpot->getPosition(), Vec2(831, 291));
        EXPECT_FALSE(view->ScanBarBack->isVisible());
        EXPECT_FALSE(view->ScannerWire->isVisible());
    }
    // And it can be picked again.
    pick(c.tool);
    EXPECT_EQ(view->Tray.held(), c.tool);
    EXPECT_TRUE(view->Tray.image(c.tool)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Tools, MissTest,
                         ::testing::Values(MissCase{"cap", View::kCap, {635, 147}}, MissCase{"thermometer", View::kThermometer, {820, 147}},
                                           MissCase{"stethoscope", View::kStethoscope, {820, 370}},
                                           MissCase{"tape", View::kTape, {840, 250}}, MissCase{"cuff", View::kCuff, {635, 370}},
                                           MissCase{"cream", View::kCream, {635, 250}}, MissCase{"scanner", View::kScanner, {748, 482}}),
                         missName);

class PulseTest : public CheckupTest, public ::testing::WithParamInterface<MissCase> {};

// A touch that ends within the 0.2 s pick pulse is a miss: the tool goes
// home at once and the pick the pulse would then run does nothing.
TEST_P(PulseTest, AReleaseWithinThePickPulseIsAMissAndThePickDoesNothing) {
    const MissCase c = GetParam();
    live();
    readyOnly(c.tool);
    tapAt(view->Tray.def(c.tool).home);
    EXPECT_EQ(view->Tray.state(), State::Busy);
    seconds(0.5);
    EXPECT_EQ(view->Tray.state(), State::Idle);
    EXPECT_TRUE(view->Tray.icon(c.tool)->isVisible());
    EXPECT_EQ(view->Tray.icon(c.tool)->getOpacity(), 255);
    EXPECT_FLOAT_EQ(view->Tray.icon(c.tool)->getScaleX(), 1.0f);
    EXPECT_FALSE(view->Tray.image(c.tool)->isVisible());
    EXPECT_EQ(view->Tray.image(c.tool)->getPosition(), kParked);
    EXPECT_TRUE(arrowNear(view->Hint, c.arrow));
    // No heart fill scheduled, no meter shown, no scanner spot moved, no snapshot.
    EXPECT_FALSE(view->isScheduled(schedule_selector(View::HeartFill)));
    EXPECT_FALSE(view->HeartBack->isVisible());
    EXPECT_EQ(view->ScreenSpot->getPosition(), Vec2(831, 291));
    EXPECT_FALSE(view->ScanBarBack->isVisible());
    EXPECT_FALSE(view->ScannerWire->isVisible());
    EXPECT_TRUE(view->Background->isVisible());
    EXPECT_FALSE(view->BackgroundUp->isVisible());
    ASSERT_NE(view->Mom->getCurrent(1), nullptr);
    const std::string anim = view->Mom->getCurrent(1)->getAnimation()->getName();
    EXPECT_NE(anim, "Stethoscope");
    EXPECT_NE(anim, "Scaner");
    // A proper pick afterwards works as usual.
    pick(c.tool);
    EXPECT_EQ(view->Tray.held(), c.tool);
    EXPECT_TRUE(view->Tray.image(c.tool)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Tools, PulseTest,
                         ::testing::Values(MissCase{"cap", View::kCap, {635, 147}}, MissCase{"stethoscope", View::kStethoscope, {820, 370}},
                                           MissCase{"scanner", View::kScanner, {748, 482}}),
                         missName);

// Where the drag image sits under the finger, with and without the squeeze.
struct Offsets {
    int tool;
    Vec2 squeezed, plain;
};

class DragOffsetTest : public CheckupTest, public ::testing::WithParamInterface<bool> {
protected:
    DragOffsetTest() { squeezeOn = GetParam(); }
};

TEST_P(DragOffsetTest, DragImagesFollowTheFingerAtTheirOffsets) {
    const Offsets table[] = {
        {View::kCap, {0, 100}, {0, 50}},        {View::kThermometer, {0, 70}, {0, 0}},
        {View::kStethoscope, {-20, 15}, {-20, 15}}, {View::kTape, {0, 100}, {0, 50}},
        {View::kCuff, {0, 70}, {0, 20}},        {View::kCream, {0, 80}, {0, 30}},
    };
    EXPECT_EQ(view->getScaleX(), GetParam() ? -0.8f : -1.0f);
    live();
    for (const Offsets& o : table) {
        SCOPED_TRACE(o.tool);
        readyOnly(o.tool);
        pick(o.tool);
        const Vec2 finger(600, 600);
        move(finger);
        const Vec2 off = view->Tray.image(o.tool)->getPosition() - finger;
        const Vec2 want = GetParam() ? o.squeezed : o.plain;
        EXPECT_NEAR(off.x, want.x, 0.05f);
        EXPECT_NEAR(off.y, want.y, 0.05f);
        up(finger);
        seconds(0.35);
    }
}

INSTANTIATE_TEST_SUITE_P(Squeeze, DragOffsetTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "squeezed" : "plain");
                         });

// ------------------------------------------------------------------ reaction locks

struct LockCase {
    const char* name;
    int tool;
    Vec2 drop;
    double lock;  // seconds from the step's start until the next tool is ready
    int next;
};

class LockTest : public CheckupTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockTest, InputStaysLockedForTheLengthOfTheReaction) {
    const LockCase c = GetParam();
    live();
    readyOnly(c.tool);
    pick(c.tool);
    move(c.drop);
    ASSERT_EQ(view->Tray.state(), State::Busy) << "the step did not start";
    const double t0 = now();
    up(c.drop);
    // Until the reaction ends, touches on the next tool do nothing.
    seconds(c.lock - 0.08 - (now() - t0));
    EXPECT_EQ(view->Tray.state(), State::Busy);
    const size_t taps = count("tap button.mp3");
    view->Tray.setToolState(c.next, ToolTray::ToolState::Ready);  // even a ready tool is refused
    tapAt(view->Tray.def(c.next).home);
    EXPECT_EQ(count("tap button.mp3"), taps);
    view->Tray.setToolState(c.next, ToolTray::ToolState::Locked);
    seconds(c.lock + 0.1 - (now() - t0));
    EXPECT_EQ(view->Tray.state(), State::Idle);
    EXPECT_EQ(view->Tray.icon(c.tool)->getOpacity(), 150);
    EXPECT_TRUE(view->Tray.icon(c.tool)->isVisible());
    EXPECT_EQ(view->Tray.icon(c.next)->getOpacity(), 255);
    seconds(0.2);
    EXPECT_EQ(count("PARTICLE 1.mp3"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Steps, LockTest,
                         ::testing::Values(LockCase{"cap", View::kCap, kCapDrop, 0.3, View::kThermometer},
                                           LockCase{"thermometer", View::kThermometer, kThermometerDrop, 4.66,
                                                    View::kStethoscope},
                                           LockCase{"tape", View::kTape, kTapeDrop, 4.0, View::kCuff},
                                           LockCase{"cream", View::kCream, kCreamDrop, 5.1, View::kScanner}),
                         [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

TEST_F(CheckupTest, CapGoesOnTheHeadAndTheThermometerFollows) {
    live();
    pick(View::kCap);
    move(kCapDrop);
    EXPECT_EQ(count("cap put.mp3"), 1u);
    EXPECT_FLOAT_EQ(view->Mom->findSlot("cap")->getColor().a, 1.0f);
    EXPECT_FLOAT_EQ(view->Mom->findSlot("Hair2")->getColor().a, 0.0f);
    seconds(1.1);
    EXPECT_EQ(count("Can you check my temperature.mp3"), 1u);
    EXPECT_TRUE(arrowNear(view->Hint, Vec2(820, 147)));
}

TEST_F(CheckupTest, CuffNeedsThreeAcceptedPumpsASecondApart) {
    live();
    readyOnly(View::kCuff);
    pick(View::kCuff);
    move(kCuffDrop);
    ASSERT_EQ(view->Tray.state(), State::Busy);
    up(kCuffDrop);
    Sprite* cuff = view->Tray.image(View::kCuff);
    EXPECT_EQ(cuff->getOpacity(), 254);
    EXPECT_EQ(cuff->getPosition(), Vec2(250, 345));
    tapAt(kCuffOnArm);
    EXPECT_EQ(view->ContactMarker->getOpacity(), 254);
    seconds(0.5);
    tapAt(kCuffOnArm);  // the needle still moves: ignored
    EXPECT_EQ(view->ContactMarker->getOpacity(), 254);
    seconds(0.6);
    tapAt(kCuffOnArm);
    EXPECT_EQ(view->ContactMarker->getOpacity(), 253);
    seconds(1.1);
    EXPECT_EQ(view->Tray.state(), State::Busy);  // two pumps: not done
    tapAt(kCuffOnArm);
    EXPECT_EQ(view->ContactMarker->getOpacity(), 252);
    EXPECT_EQ(count("blood pressure.mp3"), 3u);
    seconds(1.05);
    EXPECT_EQ(cuff->getOpacity(), 253);
    seconds(0.3);
    EXPECT_EQ(view->Tray.state(), State::Idle);
    EXPECT_EQ(view->Tray.icon(View::kCream)->getOpacity(), 255);
    tapAt(kCuffOnArm);  // done: no more pumping
    EXPECT_EQ(count("blood pressure.mp3"), 3u);
}

// ------------------------------------------------------------------ meters

TEST_F(CheckupTest, HeartMeterFillsIn245FramesOfContactAndKeepsItsValueAfterAMiss) {
    live();
    readyOnly(View::kStethoscope);
    pick(View::kStethoscope);
    EXPECT_TRUE(view->HeartBack->isVisible());
    move(kStethoscopeContact);  // the first frame of contact
    frames(99);
    EXPECT_NEAR(view->HeartMeter->getPercentage(), 40.0f, 0.01f);
    up(kStethoscopeContact);  // a miss: the meter keeps its value
    seconds(0.4);
    EXPECT_NEAR(view->HeartMeter->getPercentage(), 40.0f, 0.01f);
    EXPECT_TRUE(view->HeartBack->isVisible());
    const size_t beatsBefore = count("Heart beat.mp3");

    pick(View::kStethoscope);
    move(kStethoscopeContact);
    frames(143);  // 100 + 144 = 244 frames of contact
    EXPECT_TRUE(view->Tray.holds(View::kStethoscope));
    EXPECT_LE(view->HeartMeter->getPercentage(), 98.0f);
    frames(1);  // the 245th
    EXPECT_EQ(view->Tray.state(), State::Busy);
    EXPECT_EQ(view->HeartMeter->getPercentage(), 100.0f);
    // One beat per 0.99 s of contact: 145 frames give beats at 0, 1.0 and 2.0 s.
    auto beats = plays("Heart beat.mp3");
    ASSERT_EQ(beats.size() - beatsBefore, 3u);
    for (size_t i = beatsBefore + 1; i < beats.size(); ++i) {
        EXPECT_GE(beats[i].t() - beats[i - 1].t(), 0.99 - 1e-6);
        EXPECT_LE(beats[i].t() - beats[i - 1].t(), 1.02);
    }
    seconds(1.6);
    EXPECT_EQ(count("Is it normal.mp3"), 1u);
    EXPECT_EQ(count("Measure it properly.mp3"), 1u);
    EXPECT_EQ(view->Tray.icon(View::kTape)->getOpacity(), 255);
    EXPECT_FALSE(view->HeartBack->isVisible());
}

TEST_F(CheckupTest, ScannerFillCountsMovesInContactAndOpensTheZoomAfter120) {
    live();
    readyOnly(View::kScanner);
    pick(View::kScanner);
    // The first pick takes the monitor picture.
    EXPECT_FALSE(view->Background->isVisible());
    EXPECT_TRUE(view->BackgroundUp->isVisible());
    EXPECT_TRUE(view->ScannerWire->isVisible());
    EXPECT_TRUE(view->ScanBarBack->isVisible());
    // Left of x 370 the probe stays where it was.
    move(Vec2(500, 400));
    const Vec2 image = view->Tray.image(View::kScanner)->getPosition();
    move(Vec2(300, 245));
    EXPECT_EQ(view->Tray.image(View::kScanner)->getPosition(), image);
    EXPECT_EQ(view->ScanFill.value(), 0.0f);

    for (int i = 0; i < 50; ++i) move(kScanContact + Vec2(static_cast<float>(i % 2), 0));
    EXPECT_LT(view->ScanFill.value(), 40.0f);
    up(kScanContact);  // a miss keeps the fill
    seconds(0.4);
    EXPECT_LT(view->ScanFill.value(), 40.0f);
    EXPECT_GT(view->ScanFill.value(), 39.9f);

    pick(View::kScanner);
    EXPECT_FALSE(view->Background->isVisible());  // no second snapshot
    move(kScanContact);  // the 51st
    EXPECT_GE(view->ScanFill.value(), 40.0f);
    for (int i = 0; i < 68; ++i) move(kScanContact + Vec2(static_cast<float>(i % 2), 0));
    EXPECT_TRUE(view->Tray.holds(View::kScanner));  // 119 moves: 95.2
    move(kScanContact);
    EXPECT_EQ(view->Tray.state(), State::Busy);
    EXPECT_EQ(view->ScanFill.value(), 100.0f);
    EXPECT_EQ(view->ScanBar->getPercentage(), 100.0f);
    up(kScanContact);
    seconds(0.35);
    EXPECT_EQ(view->Ultrasound.ZoomLayer->getScaleX(), 1.0f);
    EXPECT_EQ(view->Tray.state(), State::Idle);
    EXPECT_EQ(view->Tray.icon(View::kScanner)->getOpacity(), 150);
    EXPECT_TRUE(view->Background->isVisible());
    EXPECT_TRUE(arrowParked(view->Hint));
    EXPECT_EQ(count("Lets take a closer look.mp3") + count("My cute baby girl.mp3"), 1u);
    seconds(1.0);
    EXPECT_EQ(count("Lets do the measurements.mp3"), 1u);
}

TEST_F(CheckupTest, ZoomViewTapeThenBabyHeartIn138FramesThenThePopup) {
    openZoom();
    // The main tray is out of reach while the view is open.
    view->Tray.setToolState(View::kCap, ToolTray::ToolState::Ready);
    tapAt(view->Tray.def(View::kCap).home);
    EXPECT_EQ(view->Tray.state(), State::Idle);
    EXPECT_EQ(zoom().state(), State::Idle);
    view->Tray.setToolState(View::kCap, ToolTray::ToolState::Used);
    // Only the tape is ready; a release within its pulse is a miss.
    tapAt(view->Ultrasound.ZoomStethoscopeIcon->getPosition());
    EXPECT_EQ(zoom().state(), State::Idle);
    tapAt(view->Ultrasound.ZoomTapeIcon->getPosition());
    EXPECT_EQ(zoom().state(), State::Busy);
    seconds(0.4);
    EXPECT_EQ(zoom().state(), State::Idle);
    EXPECT_TRUE(view->Ultrasound.ZoomTapeIcon->isVisible());
    EXPECT_EQ(view->Ultrasound.ZoomTapeImage->getPosition(), kParked);

    down(view->Ultrasound.ZoomTapeIcon->getPosition());
    seconds(0.25);
    move(kZoomTapeDrop);
    ASSERT_EQ(zoom().state(), State::Busy);
    up(kZoomTapeDrop);
    seconds(3.9);
    EXPECT_EQ(zoom().state(), State::Busy);
    seconds(0.2);
    EXPECT_EQ(zoom().state(), State::Idle);
    EXPECT_EQ(view->Ultrasound.ZoomTapeIcon->getOpacity(), 150);
    EXPECT_EQ(view->Ultrasound.ZoomStethoscopeIcon->getOpacity(), 255);

    down(view->Ultrasound.ZoomStethoscopeIcon->getPosition());
    seconds(0.25);
    EXPECT_EQ(count("sonography machine.mp3"), 1u);
    EXPECT_TRUE(view->Ultrasound.ZoomHeartBack->isVisible());
    move(kZoomHeartContact);
    frames(48);
    EXPECT_LT(view->Ultrasound.ZoomHeartMeter->getPercentage(), 35.0f);
    frames(1);  // the 50th
    EXPECT_GE(view->Ultrasound.ZoomHeartMeter->getPercentage(), 35.0f);
    frames(87);  // 137 frames
    EXPECT_TRUE(zoom().holds(Zoom::kStethoscope));
    frames(1);
    EXPECT_EQ(view->Ultrasound.ZoomHeartMeter->getPercentage(), 100.0f);
    const double full = now();
    EXPECT_EQ(events("sound", "op", "stopAll").size(), 1u);
    // A release right after the meter is full changes nothing.
    up(kZoomHeartContact);
    seconds(0.4);
    EXPECT_EQ(zoom().state(), State::Finished);
    EXPECT_TRUE(arrowParked(view->Ultrasound.ZoomHint));
    EXPECT_TRUE(view->Ultrasound.ZoomStethoscopeIcon->isVisible());
    EXPECT_EQ(view->Ultrasound.ZoomStethoscopeIcon->getOpacity(), 150);
    EXPECT_EQ(count("I hope it would be normal.mp3"), 1u);

    // 2.3 s after the full meter the view closes; 2 s later the popup.
    frames(static_cast<int>((full + 2.35 - now()) * 60));
    auto close = plays("Tool Entry & Exit 1.mp3");
    ASSERT_EQ(close.size(), 1u);
    EXPECT_NEAR(close[0].t() - full, 2.3, 0.02);
    seconds(0.6);
    EXPECT_EQ(view->Ultrasound.ZoomLayer->getScaleX(), 0.0f);
    auto phase = plays("PARTICLE.mp3");
    ASSERT_EQ(phase.size(), 1u);
    EXPECT_NEAR(phase[0].t() - close[0].t(), 0.5, 0.02);
    EXPECT_EQ(view->Popup, nullptr);
    seconds(2.0);
    ASSERT_NE(view->Popup, nullptr);
    auto popup = events("host", "method", "sendScreen");
    ASSERT_FALSE(popup.empty());
    EXPECT_NE(popup.back().line.find("Maplewhisk : WellDonePopup"), std::string::npos);
    EXPECT_NEAR(popup.back().t() - close[0].t(), 2.5, 0.04);
    EXPECT_EQ(view->Popup->getLocalZOrder(), 50000);
    EXPECT_EQ(view->Popup->getScaleX(), -1.0f);
    EXPECT_EQ(view->Setting_Panel->getLocalZOrder(), 100);
}

TEST_F(CheckupTest, ZoomStethoscopeReleaseKeepsTheMeterAndStopsTheMachineSound) {
    openZoom();
    zoom().setToolState(Zoom::kTape, ToolTray::ToolState::Used);
    zoom().setToolState(Zoom::kStethoscope, ToolTray::ToolState::Ready);
    // Released within its pulse: no meter, no fill scheduled.
    tapAt(view->Ultrasound.ZoomStethoscopeIcon->getPosition());
    seconds(0.4);
    EXPECT_EQ(zoom().state(), State::Idle);
    EXPECT_FALSE(view->isScheduled(schedule_selector(View::ZoomHeartFill)));
    EXPECT_FALSE(view->Ultrasound.ZoomHeartBack->isVisible());
    EXPECT_TRUE(view->Ultrasound.ZoomStethoscopeIcon->isVisible());
    Trace::get().clearCaptured();

    down(view->Ultrasound.ZoomStethoscopeIcon->getPosition());
    seconds(0.25);
    move(kZoomHeartContact);
    frames(79);
    const float kept = view->Ultrasound.ZoomHeartMeter->getPercentage();
    EXPECT_NEAR(kept, 56.0f, 0.01f);
    auto machine = plays("sonography machine.mp3");
    ASSERT_EQ(machine.size(), 1u);
    up(kZoomHeartContact);
    seconds(0.4);
    EXPECT_EQ(zoom().state(), State::Idle);
    EXPECT_EQ(view->Ultrasound.ZoomHeartMeter->getPercentage(), kept);
    EXPECT_TRUE(view->Ultrasound.ZoomHeartBack->isVisible());
    EXPECT_FALSE(events("sound", "op", "stop").empty());
    EXPECT_EQ(events("sound", "op", "stop").back()["id"], machine[0]["id"]);
    EXPECT_TRUE(arrowNear(view->Ultrasound.ZoomHint, Vec2(527, 185)));
    // The voice at 35 was asked for once, and not again on the next hold.
    down(view->Ultrasound.ZoomStethoscopeIcon->getPosition());
    seconds(0.25);
    move(kZoomHeartContact);
    frames(30);
    seconds(1.1);
    EXPECT_EQ(count("I hope it would be normal.mp3"), 1u);
}

// ------------------------------------------------------------------ back key, idle

TEST_F(CheckupTest, BackKeyIsIgnoredInTheFirstSecondThenLeavesForTheLevelScreen) {
    seconds(0.5);
    back();
    seconds(0.1);
    EXPECT_EQ(runningName(), "Phase1_CheckupView");
    EXPECT_TRUE(events("scene").empty());
    seconds(0.6);
    back();
    auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["name"], "TransitionRoundFade");
    EXPECT_FALSE(events("sound", "op", "stopAll").empty());
    seconds(1.1);
    EXPECT_EQ(runningName(), "LevelScreen");
}

TEST_F(CheckupTest, BackKeyLeavesFromTheUltrasoundView) {
    openZoom();
    back();
    seconds(1.1);
    EXPECT_EQ(runningName(), "LevelScreen");
}

TEST_F(CheckupTest, IdleReminderComesAfterThirtySecondsWithoutPlay) {
    auto reminders = [&] { return countOf(kIdleLines); };
    seconds(29.8);
    EXPECT_EQ(reminders(), 0u);
    seconds(0.4);
    EXPECT_EQ(reminders(), 1u);
    // A finger held down keeps the reminder away; its release restarts the 30 s.
    down(Vec2(600, 650));
    seconds(45);
    EXPECT_EQ(reminders(), 1u);
    up(Vec2(600, 650));
    const double released = now();
    seconds(29.8);
    EXPECT_EQ(reminders(), 1u);
    seconds(0.4);
    EXPECT_EQ(reminders(), 2u);
    std::vector<shelltest::Event> last = playsOf(kIdleLines);
    double latest = 0;
    for (auto& e : last) latest = std::max(latest, e.t());
    EXPECT_NEAR(latest - released, 30.0, 0.05);
}

// ------------------------------------------------------------------ missing files

TEST_F(ShellTest, WithoutItsFilesTheSceneStillRunsAndTakesTouches) {
    auto* view = showWithoutFiles<View>();
    ASSERT_NE(view, nullptr);
    seconds(3.0);
    for (int i = 0; i < View::kToolCount; ++i) tap(300 + 60 * static_cast<float>(i), 300);
    seconds(1.0);
    EXPECT_EQ(view->Tray.state(), State::Idle);
    EXPECT_EQ(runningName(), "Phase1_CheckupView");
    // No endless retries of a skeleton without animations.
    EXPECT_LT(events("log").size(), 200u);
}

}  // namespace
