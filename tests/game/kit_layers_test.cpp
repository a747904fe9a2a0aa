// The hint layer's and the particle layer's timing.
#include "HintAnimation.h"
#include "ParticleSetup.h"
#include "ShellFixture.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

// Drives the hint layer and the particle layer through their calls while the test clock moves on,
// and checks when sprites appear, move and vanish. Both layers sit in one shown scene that is
// built anew for each test. A test makes a request, advances time with seconds() or frames(), then
// reads sprite state, the captured sounds or the burst nodes. The waits add up, so moving or
// changing one shifts the moment of the checks after it.
class LayersTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        scene = Scene::create();
        hints = HintAnimation::create();
        particles = ParticleSetup::create();
        // A failed assertion here ends SetUp and the test body is skipped, so the tests use both
        // pointers without checking them.
        ASSERT_NE(hints, nullptr);
        ASSERT_NE(particles, nullptr);
        scene->addChild(hints, 100);
        scene->addChild(particles, 100);
        show(scene);
        // Drops what building and showing the scene captured, so the sound checks see only what
        // the test itself causes.
        plat::Trace::get().clearCaptured();
    }

    // Being hidden, fully transparent or outside 1024 x 768 is each enough to count as off screen.
    // Only the position is tested, not the picture's edges, so a sprite parked at (10000, 10000)
    // is off even while visible and opaque.
    bool onScreen(Sprite* s) {
        const Vec2 p = s->getPosition();
        return s->isVisible() && s->getOpacity() > 0 && p.x >= 0 && p.x <= 1024 && p.y >= 0 && p.y <= 768;
    }

    // Picks the particle systems out of the layer's direct children by their run-time type. The
    // pointers are borrowed from the layer and hold only while it keeps those children.
    std::vector<ParticleSystemQuad*> bursts() {
        std::vector<ParticleSystemQuad*> out;
        for (Node* c : particles->getChildren())
            if (auto* p = dynamic_cast<ParticleSystemQuad*>(c)) out.push_back(p);
        return out;
    }

    Scene* scene = nullptr;
    HintAnimation* hints = nullptr;
    ParticleSetup* particles = nullptr;
};

TEST_F(LayersTest, HintSpritesStartParked) {
    for (Sprite* s : {hints->hand, hints->ring, hints->tapHand, hints->arrowHand}) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(onScreen(s));
        EXPECT_EQ(s->getParent(), hints);
    }
    // Compares texture pointers: the two hands must share one texture, not merely look alike.
    EXPECT_EQ(hints->tapHand->getTexture(), hints->hand->getTexture());
    EXPECT_EQ(hints->arrowHand->getLocalZOrder(), 20);
}

TEST_F(LayersTest, ArrowHintBobsInItsDirectionAfterTheDelay) {
    hints->ShowArrowHint(Vec2(400, 300), 0, 0.5f, 6, false);
    seconds(0.4);
    // At 0.4 s of the 0.5 s delay the arrow has not yet left its parking place.
    EXPECT_EQ(hints->arrowHand->getPosition(), Vec2(10000, 10000));
    // The first 0.1 s uses up the delay and the next 0.5 s takes the bob to its far end: direction
    // 6 moves it 15 right and 15 down, from (400, 300) to (415, 285).
    seconds(0.1 + 0.5);
    EXPECT_NEAR(hints->arrowHand->getPositionX(), 415, 0.5);
    EXPECT_NEAR(hints->arrowHand->getPositionY(), 285, 0.5);
    // Another half second brings it back, so a whole bob takes 1 s.
    seconds(0.5);
    EXPECT_NEAR(hints->arrowHand->getPositionX(), 400, 0.5);
    EXPECT_NEAR(hints->arrowHand->getPositionY(), 300, 0.5);
}

TEST_F(LayersTest, ArrowHintWithAnUnknownDirectionStaysAtThePoint) {
    hints->ShowArrowHint(Vec2(200, 100), 30, 0, 9, true);
    // Looks four times, a quarter second apart, so that a 1 s bob could not slip by between checks
    // at its resting point.
    for (int i = 0; i < 4; ++i) {
        seconds(0.25);
        EXPECT_EQ(hints->arrowHand->getPosition(), Vec2(200, 100));
    }
    EXPECT_TRUE(hints->arrowHand->isFlippedX());
    EXPECT_FLOAT_EQ(hints->arrowHand->getRotation(), 30);
    hints->HideArrowHint();
    EXPECT_EQ(hints->arrowHand->getPosition(), Vec2(10000, 10000));
}

TEST_F(LayersTest, OneWayHintSlidesHidesWaitsAndSlidesAgain) {
    // The delay is 0.5 s and the repeat count -1, with which the hand must slide more than once;
    // the next test passes 1 and finds it parked.
    hints->OneWayHintAnimation(0.5f, 100, 200, 400, 200, -1, 1);
    EXPECT_EQ(hints->hand->getPosition(), Vec2(150, 200));  // shifted right by 50
    seconds(0.45);
    EXPECT_EQ(hints->hand->getOpacity(), 0);
    seconds(0.1);
    EXPECT_EQ(hints->hand->getOpacity(), 255);
    seconds(0.45);  // 1.0 s: half-way through the first slide
    // The slide runs from 150 to 450 in 1 s, since the end is shifted by 50 like the start;
    // half-way is 300.
    EXPECT_NEAR(hints->hand->getPositionX(), 300, 6);
    seconds(0.55);  // 1.55 s: slide over, hidden at the start for 0.2 s
    EXPECT_FALSE(hints->hand->isVisible());
    EXPECT_EQ(hints->hand->getPosition(), Vec2(150, 200));
    seconds(0.2);  // 1.75 s
    EXPECT_TRUE(hints->hand->isVisible());
    seconds(0.5);  // 2.25 s: 0.55 s into the second slide
    // The second slide starts at 0.5 + 1.0 + 0.2 = 1.7 s, so at 2.25 s the hand is at 150 + 0.55 *
    // 300 = 315.
    EXPECT_NEAR(hints->hand->getPositionX(), 315, 6);
}

TEST_F(LayersTest, OneWayHintWithOneRepeatEndsParked) {
    hints->OneWayHintAnimation(0, 100, 200, 400, 200, 1, 1);
    // Long enough for the 1 s slide and the 0.2 s hidden wait after it.
    seconds(1.3);
    EXPECT_EQ(hints->hand->getPosition(), Vec2(10000, 10000));
}

TEST_F(LayersTest, TwoWayHintGoesThereAndBack) {
    hints->TwoWayHintAnimation(0, 100, 100, 300, 100, 1, 1);
    seconds(1.0);
    // The end is reached without the one-way hint's shift of 50.
    EXPECT_NEAR(hints->hand->getPositionX(), 300, 4);
    seconds(1.0);
    EXPECT_NEAR(hints->hand->getPositionX(), 100, 4);
    seconds(1.0);
    // The hand has come to rest, so the tolerance is tight. Unlike the one-way hint, this one
    // stays visible at its start instead of being parked.
    EXPECT_NEAR(hints->hand->getPositionX(), 100, 0.01);
    EXPECT_TRUE(hints->hand->isVisible());
}

TEST_F(LayersTest, TapHandPressesOnceASecondAfterTheDelay) {
    hints->ShowTapHintHand(Vec2(300, 300), 0, 1.0f);
    seconds(0.9);
    EXPECT_FALSE(hints->tapHand->isVisible());
    seconds(0.2);
    EXPECT_TRUE(hints->tapHand->isVisible());
    // With the top left corner as anchor, the press shrinks the hand towards that corner, which
    // stays on the tapped point.
    EXPECT_EQ(hints->tapHand->getAnchorPoint(), Vec2(0, 1));
    seconds(0.2);  // 0.3 s into the press
    EXPECT_NEAR(hints->tapHand->getScaleX(), 0.8f, 0.03f);
    // One second later the hand is at the same stage of the next press, which shows that the cycle
    // lasts 1 s.
    seconds(1.0);
    EXPECT_NEAR(hints->tapHand->getScaleX(), 0.8f, 0.03f);
}

TEST_F(LayersTest, BlinkTakesOneAndAHalfSecondsABlink) {
    hints->BlinkHint(Vec2(100, 100), 2);
    seconds(0.7);  // in the wait after the fade-in
    EXPECT_EQ(hints->hand->getOpacity(), 255);
    seconds(0.7);  // 1.4 s: faded out, waiting
    EXPECT_EQ(hints->hand->getOpacity(), 0);
    // The second blink began at 1.5 s, so this is 0.6 s into it.
    seconds(0.7);  // 2.1 s: the second blink is in its wait
    EXPECT_EQ(hints->hand->getOpacity(), 255);
    seconds(1.2);  // 3.3 s: both blinks done
    EXPECT_EQ(hints->hand->getOpacity(), 0);
    EXPECT_EQ(hints->hand->getNumberOfRunningActions(), 0u);
}

TEST_F(LayersTest, RingPulsesAndASecondCallShowsItAtOnce) {
    hints->RoundHint(Vec2(200, 200), 1.0f);
    seconds(0.5);
    EXPECT_EQ(hints->ring->getOpacity(), 0);  // still waiting, hidden
    EXPECT_EQ(hints->ring->getLocalZOrder(), 100000);
    seconds(0.6);
    EXPECT_EQ(hints->ring->getOpacity(), 255);
    // The ring is already showing, so the 1 s delay passed here must not hide it or hold it back:
    // one frame later it is opaque at the new point.
    hints->RoundHint(Vec2(600, 300), 1.0f);
    frames(1);
    EXPECT_EQ(hints->ring->getPosition(), Vec2(600, 300));
    EXPECT_EQ(hints->ring->getOpacity(), 255);
    hints->HideRoundHint();
    EXPECT_EQ(hints->ring->getOpacity(), 0);
    // A pulse left running could raise the opacity again after the hide.
    EXPECT_EQ(hints->ring->getNumberOfRunningActions(), 0u);
}

TEST_F(LayersTest, HideHintLeavesNothingOnScreen) {
    // Starts several hints at once, so that a single HideHint has to stop them all.
    hints->OneWayHintAnimation(0, 100, 200, 400, 200, -1, 1);
    hints->RoundHint(Vec2(200, 200), 0);
    hints->ShowArrowHint(Vec2(300, 300), 0, 0, 1, false);
    hints->Move_Animaion(Vec2(500, 300), 0, 20, 20);
    seconds(0.5);
    hints->HideHint();
    // Gives a leftover action time to bring its sprite back before the check.
    seconds(1.0);
    for (Sprite* s : {hints->hand, hints->ring, hints->tapHand, hints->arrowHand}) {
        EXPECT_FALSE(onScreen(s));
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    }
    // Hiding must not leave the layer unusable: a new arrow hint still shows.
    hints->ShowArrowHint(Vec2(300, 300), 0, 0, 0, false);
    seconds(0.1);
    EXPECT_TRUE(onScreen(hints->arrowHand));
}

TEST_F(LayersTest, ToolBurstPlaysAtThePointOnTheNextFrames) {
    particles->ResetParticle(false, Vec2(300, 200), 0);
    frames(2);
    EXPECT_EQ(plays("PARTICLE 1.mp3").size(), 1u);
    auto b = bursts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->getPosition(), Vec2(300, 200));
    EXPECT_EQ(b[0]->getLocalZOrder(), 10000);
}

TEST_F(LayersTest, PendingBurstKeepsItsTimeAndTakesTheLatestKind) {
    const double start = now();
    particles->ResetParticle(false, Vec2(300, 200), 1.0f);
    seconds(0.3);
    // Made 0.3 s into the pending 1 s delay. Its kind replaces the first one, but its zero delay
    // must not bring the burst forward.
    particles->ResetParticle(true, Vec2(10, 10), 0);
    seconds(0.5);
    EXPECT_TRUE(events("sound", "op", "play").empty());
    seconds(0.3);
    // The first request's sound is absent, so the two were merged and not queued one after the
    // other.
    EXPECT_TRUE(plays("PARTICLE 1.mp3").empty());
    auto phase = plays("PARTICLE.mp3");
    ASSERT_EQ(phase.size(), 1u);
    EXPECT_NEAR(phase[0].t() - start, 1.0, 0.05);
    auto b = bursts();
    ASSERT_EQ(b.size(), 1u);
    // Half the window height across, on the top edge.
    EXPECT_EQ(b[0]->getPosition(), Vec2(384, 768));
    EXPECT_EQ(b[0]->getLocalZOrder(), 9990);
}

TEST_F(LayersTest, TwoToolRequestsInOneDelayGiveOneBurstAtTheSecondPoint) {
    particles->ResetParticle(false, Vec2(100, 100), 0.5f);
    particles->ResetParticle(false, Vec2(700, 500), 0.5f);
    seconds(0.7);
    auto b = bursts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->getPosition(), Vec2(700, 500));
    // A request after the burst fired makes a new one; old bursts stay.
    particles->ResetParticle(false, Vec2(1, 1), 0);
    frames(2);
    EXPECT_EQ(bursts().size(), 2u);
}

TEST_F(LayersTest, RequestMadeBeforeTheLayerRunsCountsFromItsEntry) {
    Scene* next = Scene::create();
    next->retain();  // kept alive while it waits to be shown
    ParticleSetup* later = ParticleSetup::create();
    next->addChild(later);
    later->ResetParticle(false, Vec2(5, 5), 0.5f);
    // Twice the requested delay passes while the layer is not running, and nothing may fire.
    seconds(1.0);
    EXPECT_TRUE(plays("PARTICLE 1.mp3").empty());
    const double entered = now();
    show(next);
    // The shown scene is held by the director by now, so the extra reference can go.
    next->release();
    seconds(0.6);
    auto p = plays("PARTICLE 1.mp3");
    ASSERT_EQ(p.size(), 1u);
    // Had the delay counted from the request, it would have been over on entry and the sound would
    // come almost at once.
    EXPECT_NEAR(p[0].t() - entered, 0.5, 0.06);
}

}  // namespace
