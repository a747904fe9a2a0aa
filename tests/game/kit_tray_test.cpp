// The kit's level mechanics on a small scene of two tools: the level base
// (touch lock, back key, cancelled touches, idle reminder, the end), the tool
// tray (one ready tool, the pick pulse, a release inside it, drag offsets,
// drop tests, locked steps, finishing, hand-over) and the contact meter
// (per-feed fill, lines once at their thresholds, the throttled beat, full).
#include <new>
#include <string>
#include <vector>

#include "ContactMeter.h"
#include "Cooldown.h"
#include "HintAnimation.h"
#include "KitConstants.h"
#include "KitHelpers.h"
#include "LevelBase.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "LevelFixture.h"
#include "ToolTray.h"
#include "WellDonePopup.h"

using namespace plat;

namespace {

// Layer points of the scene (the layer is squeezed to 0.8 about its centre).
const Vec2 kBrushHome(200, 200);
const Vec2 kSpongeHome(200, 400);
const Vec2 kBrushTarget(700, 500);  // the brush's drop test: its image contains this point
const Rect kSpongeTarget(650, 250, 100, 100);
const Vec2 kNowhere(500, 650);

// The scene: a brush whose drop starts a 1 s step, then a sponge that fills
// a meter while its image touches the target, and a scene end when full.
class TwoTools : public LevelBase {
public:
    static Scene* createScene() { return KitCreateScene<TwoTools>(); }
    static TwoTools* create() { return KitCreateLayer(new (std::nothrow) TwoTools()); }
    std::string getDescription() const override { return "TwoTools"; }

    enum { kBrush, kSponge };
    ToolTray tray;
    ContactMeter meter;
    Sprite* marker = nullptr;
    int fulls = 0, misses = 0, returns = 0;
    bool handOverSponge = false;

protected:
    TwoTools() : LevelBase(def()) {}
    static LevelDef def() {
        LevelDef d = LevelDefNamed("Maplewhisk : TwoTools");
        d.layerZ = {0, 9};
        d.hintParent = 1;
        d.touchLock = 1.0f;
        d.idleLines = {"Good job.mp3", "Wonderful.mp3"};
        d.endPopupDelay = 2.0f;
        return d;
    }

    bool buildScene() override {
        tray.define({layers[1], this, Hint, Particles});
        ToolDef brush;
        brush.icon = "Level.png";
        brush.image = "Replay_Btn.png";
        brush.slot = "Setting_Home.png";
        brush.home = brush.slotAt = kBrushHome;
        brush.grip = Vec2(0, 50);
        brush.gripSqueezed = Vec2(0, 30);
        brush.trayArrow = {Vec2(120, 200)};
        brush.heldArrow = {Vec2(620, 500), -45, 3, false};
        brush.onDrag = [this](const Vec2&) {
            if (!tray.image(kBrush)->getBoundingBox().containsPoint(kBrushTarget)) return;
            tray.beginStep(kBrush, true);
            runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] {
                                           StepEnd end;
                                           end.burstAt = Vec2(700, 500);
                                           end.next = kSponge;
                                           tray.finish(kBrush, end);
                                       }),
                                       nullptr));
        };
        brush.onMiss = [this] { ++misses; };
        brush.onReturned = [this] { ++returns; };
        tray.add(brush);

        ToolDef sponge;
        sponge.icon = "Setting_Next.png";
        sponge.image = "Setting_Previous.png";
        sponge.home = kSpongeHome;
        sponge.pulse = 0;
        sponge.trayArrow = {Vec2(120, 400)};
        sponge.onDrag = [this](const Vec2&) {
            meter.feed(tray.image(kSponge)->getBoundingBox().intersectsRect(kSpongeTarget));
        };
        tray.add(sponge);

        marker = createSprite(layers[1], "Level.png", kit::kParked, -10);
        marker->setVisible(false);
        ContactMeterDef m;
        m.step = 10;
        m.fullAbove = 96;
        m.lines = {{30, 0.5f, {"Great 2.mp3"}}, {60, 0.0f, {"Supercool.mp3", "Wonderful.mp3"}}};
        m.beat = "pose.mp3";
        m.beatCarrier = marker;
        m.onFull = [this] {
            ++fulls;
            if (handOverSponge) {
                tray.handOver(kSponge);
                return;
            }
            StepEnd end;
            end.burst = false;
            tray.finish(kSponge, end);
            FinishLevel(0.5f, 2.0f);
        };
        meter.define(m);
        return true;
    }
    void startScene() override { tray.makeReady(kBrush, 0.5f); }
    bool touchBegan(const Vec2& p) override {
        tray.touchDown(p);
        return true;
    }
    void touchMoved(const Vec2& p) override { tray.touchMoved(p); }
    void touchEnded(const Vec2& p) override { tray.touchUp(p); }
};

class KitTrayTest : public leveltest::LevelTest<TwoTools> {
protected:
    void beforeScene() override { isIphone5 = squeeze; }

    void live() { seconds(1.1); }
    // Picks the brush and holds it past its pulse.
    void pickBrush() {
        down(kBrushHome);
        seconds(0.25);
    }
    bool arrowNear(const Vec2& p) { return view->Hint->arrowHand->getPosition().distance(p) <= 15.5f; }

    bool squeeze = true;
};

using Tray = ToolTray;

TEST_F(KitTrayTest, TouchesAreLockedForTheSceneFirstSecondThenOnlyTheReadyToolIsPicked) {
    down(kBrushHome);
    up(kBrushHome);
    EXPECT_EQ(count("tap button.mp3"), 0u);
    EXPECT_EQ(view->tray.state(), Tray::State::Idle);

    live();
    EXPECT_TRUE(arrowNear(Vec2(120, 200)));  // the ready arrow, after its 0.5 s delay
    down(kSpongeHome);                       // locked
    EXPECT_EQ(view->tray.state(), Tray::State::Idle);
    up(kSpongeHome);
    EXPECT_EQ(view->tray.icon(TwoTools::kSponge)->getOpacity(), kit::kOpacityLocked);

    down(kBrushHome);
    EXPECT_EQ(view->tray.state(), Tray::State::Picking);
    EXPECT_EQ(view->tray.held(), TwoTools::kBrush);
    EXPECT_EQ(count("tap button.mp3"), 1u);
    EXPECT_TRUE(view->tray.icon(TwoTools::kBrush)->isVisible());  // still pulsing
    seconds(0.25);
    EXPECT_EQ(view->tray.state(), Tray::State::Held);
    EXPECT_FALSE(view->tray.icon(TwoTools::kBrush)->isVisible());
    EXPECT_TRUE(view->tray.image(TwoTools::kBrush)->isVisible());
    EXPECT_LT(view->tray.image(TwoTools::kBrush)->getPosition().distance(kBrushHome), 0.01f);
    EXPECT_TRUE(arrowNear(Vec2(620, 500)));  // the held arrow
}

// A release inside the pulse and a release after it are both misses.
struct MissCase {
    const char* name;
    float hold;  // seconds between the touch and the release
};

class MissTest : public KitTrayTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(MissTest, AMissFliesTheToolHomeAndReadiesItAgain) {
    live();
    down(kBrushHome);
    seconds(GetParam().hold);
    move(kNowhere);
    up(kNowhere);
    EXPECT_EQ(view->misses, 1);
    EXPECT_EQ(view->tray.state(), Tray::State::Busy);
    // Touches during the flight pick nothing.
    down(kBrushHome);
    EXPECT_EQ(count("tap button.mp3"), 1u);
    up(kBrushHome);
    seconds(0.35);
    EXPECT_EQ(view->returns, 1);
    EXPECT_EQ(view->tray.state(), Tray::State::Idle);
    EXPECT_EQ(view->tray.toolState(TwoTools::kBrush), Tray::ToolState::Ready);
    EXPECT_TRUE(view->tray.icon(TwoTools::kBrush)->isVisible());
    EXPECT_FALSE(view->tray.image(TwoTools::kBrush)->isVisible());
    EXPECT_EQ(view->tray.image(TwoTools::kBrush)->getPosition(), kit::kParked);
    EXPECT_TRUE(arrowNear(Vec2(120, 200)));
    // The pulse of a pick released inside it never puts the image in hand.
    seconds(0.3);
    EXPECT_FALSE(view->tray.image(TwoTools::kBrush)->isVisible());
    // It can be picked again.
    pickBrush();
    EXPECT_EQ(view->tray.state(), Tray::State::Held);
}

INSTANTIATE_TEST_SUITE_P(Kit, MissTest,
                         ::testing::Values(MissCase{"InsideThePulse", 0.05f}, MissCase{"AfterThePulse", 0.3f}),
                         [](const ::testing::TestParamInfo<MissCase>& i) { return std::string(i.param.name); });

struct GripCase {
    const char* name;
    bool squeeze;
    Vec2 offset;
};

class GripTest : public KitTrayTest, public ::testing::WithParamInterface<GripCase> {
protected:
    void SetUp() override {
        squeeze = GetParam().squeeze;
        KitTrayTest::SetUp();
    }
};

TEST_P(GripTest, TheImageFollowsTheFingerAtItsGrip) {
    live();
    pickBrush();
    move(Vec2(400, 300));
    EXPECT_LT(view->tray.image(TwoTools::kBrush)->getPosition().distance(Vec2(400, 300) + GetParam().offset), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Kit, GripTest,
                         ::testing::Values(GripCase{"Squeezed", true, Vec2(0, 80)},
                                           GripCase{"Plain", false, Vec2(0, 50)}),
                         [](const ::testing::TestParamInfo<GripCase>& i) { return std::string(i.param.name); });

TEST_F(KitTrayTest, ADropLocksTheTrayUntilTheStepFinishesThenTheNextToolIsReady) {
    live();
    pickBrush();
    move(kBrushTarget - Vec2(0, 80));
    EXPECT_EQ(view->tray.state(), Tray::State::Busy);
    EXPECT_EQ(view->tray.icon(TwoTools::kBrush)->getOpacity(), kit::kOpacityInUse);
    // The release and taps during the step change nothing.
    up(kBrushTarget);
    EXPECT_EQ(view->misses, 0);
    down(kSpongeHome);
    up(kSpongeHome);
    EXPECT_EQ(count("tap button.mp3"), 1u);
    // 1 s step, 0.3 s flight home, the burst 0.1 s later (three frames gone).
    seconds(1.2);
    EXPECT_EQ(view->tray.state(), Tray::State::Busy);
    seconds(0.1);
    EXPECT_EQ(view->tray.state(), Tray::State::Idle);
    EXPECT_EQ(view->returns, 0);  // a finished step is no miss
    EXPECT_EQ(view->tray.toolState(TwoTools::kBrush), Tray::ToolState::Used);
    EXPECT_EQ(view->tray.icon(TwoTools::kBrush)->getOpacity(), kit::kOpacityLocked);
    EXPECT_EQ(view->tray.icon(TwoTools::kSponge)->getOpacity(), kit::kOpacityReady);
    EXPECT_TRUE(arrowNear(Vec2(120, 400)));
    EXPECT_EQ(count("PARTICLE 1.mp3"), 0u);
    seconds(0.15);
    EXPECT_EQ(count("PARTICLE 1.mp3"), 1u);
    // The used brush cannot be picked again.
    down(kBrushHome);
    EXPECT_EQ(view->tray.state(), Tray::State::Idle);
    up(kBrushHome);
}

// The sponge: picked at once (no pulse); the meter fills on moves in contact.
class MeterTest : public KitTrayTest {
protected:
    void readySponge() {
        live();
        pickBrush();
        move(kBrushTarget - Vec2(0, 80));
        up(kBrushTarget);
        seconds(1.5);
        ASSERT_EQ(view->tray.icon(TwoTools::kSponge)->getOpacity(), kit::kOpacityReady);
    }
    void rub(int moves) {
        for (int i = 0; i < moves; ++i) move(Vec2(700, 300 + (i % 2)));
    }
};

TEST_F(MeterTest, LinesAreSaidOnceAtTheirThresholdsHoweverTheContactIsSplit) {
    readySponge();
    down(kSpongeHome);
    EXPECT_EQ(view->tray.state(), Tray::State::Held);  // no pulse
    rub(2);
    EXPECT_FLOAT_EQ(view->meter.value(), 20);
    move(kNowhere);  // no contact: nothing
    EXPECT_FLOAT_EQ(view->meter.value(), 20);
    up(kNowhere);
    seconds(0.4);
    down(kSpongeHome);
    rub(2);  // 30 reached on the first of these
    up(Vec2(700, 300));
    seconds(0.6);
    EXPECT_EQ(count("Great 2.mp3"), 1u);
    down(kSpongeHome);
    rub(4);
    seconds(0.1);
    EXPECT_EQ(count("Great 2.mp3"), 1u);
    EXPECT_EQ(count("Supercool.mp3") + count("Wonderful.mp3"), 1u);
    EXPECT_EQ(view->fulls, 0);
}

TEST_F(MeterTest, TheBeatIsThrottledAndTheMeterEndsTheLevelWhenFull) {
    readySponge();
    down(kSpongeHome);
    rub(9);  // 90: not full
    EXPECT_EQ(count("pose.mp3"), 1u);  // nine moves inside 0.99 s: one beat
    seconds(1.0);
    rub(1);
    EXPECT_EQ(count("pose.mp3"), 2u);
    EXPECT_EQ(view->fulls, 1);  // 100 > 96
    EXPECT_FLOAT_EQ(view->meter.value(), 100);
    rub(3);
    EXPECT_EQ(view->fulls, 1);
    up(Vec2(700, 300));
    seconds(0.35);
    EXPECT_EQ(view->tray.state(), Tray::State::Finished);
    // The phase burst 0.5 s after the meter is full, the popup 2 s after.
    EXPECT_EQ(count("PARTICLE.mp3"), 0u);
    seconds(0.2);
    EXPECT_EQ(count("PARTICLE.mp3"), 1u);
    EXPECT_EQ(view->Popup, nullptr);
    seconds(1.5);
    ASSERT_NE(view->Popup, nullptr);
    EXPECT_EQ(view->Popup->getLocalZOrder(), kit::kPopupZ);
    EXPECT_EQ(count("Well done.mp3"), 1u);
}

TEST_F(MeterTest, AHandOverFliesTheToolHomeWithoutABurst) {
    view->handOverSponge = true;
    readySponge();
    down(kSpongeHome);
    seconds(1.0);
    rub(10);
    seconds(0.35);
    EXPECT_EQ(view->tray.state(), Tray::State::Idle);
    EXPECT_EQ(view->tray.toolState(TwoTools::kSponge), Tray::ToolState::Used);
    EXPECT_EQ(count("PARTICLE 1.mp3"), 1u);  // the brush's only
}

TEST_F(KitTrayTest, ACancelledTouchEndsLikeARelease) {
    live();
    pickBrush();
    Director::getInstance()->getOpenGLView()->queueTouchCancel(0, 0, 0);
    frames(1);
    EXPECT_EQ(view->misses, 1);
    seconds(0.35);
    EXPECT_EQ(view->tray.state(), Tray::State::Idle);
}

TEST_F(KitTrayTest, TheBackKeyIsIgnoredInTheFirstSecondThenLeavesForTheLevelScreen) {
    back();
    seconds(0.5);
    EXPECT_EQ(runningName(), "TwoTools");
    seconds(0.6);
    back();
    // The scene's listener and the bar's both take it.
    EXPECT_EQ(events("sound", "op", "stopAll").size(), 2u);
    seconds(1.2);
    EXPECT_EQ(runningName(), "LevelScreen");
}

TEST_F(KitTrayTest, TheIdleReminderComesAfterThirtySecondsWithoutPlayAndTouchesRestartIt) {
    seconds(20);
    down(kNowhere);
    seconds(15);  // a finger down holds the reminder
    up(kNowhere);
    seconds(29);
    EXPECT_EQ(count("Good job.mp3") + count("Wonderful.mp3"), 0u);
    seconds(1.1);
    EXPECT_EQ(count("Good job.mp3") + count("Wonderful.mp3"), 1u);
}

TEST_F(KitTrayTest, TheLevelBaseBuildsItsLayersBarAndOverlays) {
    ASSERT_EQ(view->layers.size(), 2u);
    EXPECT_EQ(view->layers[1]->getLocalZOrder(), 9);
    EXPECT_EQ(view->layers[0]->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_EQ(view->Hint->getParent(), view->layers[1]);
    EXPECT_EQ(view->Particles->getParent(), view);
    ASSERT_NE(view->Setting_Panel, nullptr);
    EXPECT_EQ(view->Setting_Panel->getTag(), kit::kNavigationBarTag);
    EXPECT_EQ(view->getScaleX(), 0.8f);
    EXPECT_TRUE(view->tray.slot(TwoTools::kBrush) != nullptr);
    EXPECT_EQ(view->tray.slot(TwoTools::kSponge), nullptr);
}

TEST(KitCooldown, BusyWhileItsCarrierRunsAnyAction) {
    Node* carrier = Node::create();
    carrier->retain();
    Cooldown c(carrier);
    EXPECT_TRUE(c.ready());
    EXPECT_TRUE(c.tryStart(1.0f));
    EXPECT_FALSE(c.tryStart(1.0f));
    carrier->stopAllActions();
    carrier->runAction(MoveBy::create(1.0f, Vec2(1, 1)));
    EXPECT_TRUE(c.busy());
    Cooldown none;
    EXPECT_TRUE(none.busy());
    carrier->stopAllActions();
    carrier->release();
}

}  // namespace

namespace {

TEST_F(KitTrayTest, AHandOverSwitchesTheSceneAndTheBarBackKeysOffForGood) {
    live();
    view->HandOverTo(TwoTools::createScene(), 0.5f);
    EXPECT_FALSE(view->keyListener->isEnabled());
    EXPECT_FALSE(view->Setting_Panel->keyListener->isEnabled());
    // The back key during the hand-over reaches no listener of the old scene.
    back();
    EXPECT_TRUE(events("sound", "op", "stopAll").empty());
    seconds(0.6);
    EXPECT_EQ(runningName(), "TwoTools");
    EXPECT_NE(Director::getInstance()->getRunningScene()->getChildren()[0], view);
}

}  // namespace
