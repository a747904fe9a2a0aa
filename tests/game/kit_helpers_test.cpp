// Sprite, sound and effect helpers: placement and scale, the tap bounce, the
// pulses and their tag guard, the touch correction, formatted names and the
// hint hand helpers.
#include "KitHelpers.h"
#include "SceneKit.h"
#include "ShellFixture.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

// Calls the free helper functions on sprites under a layer in the running scene and checks what
// they leave behind. Much of their work is done by running actions, so the tests count those
// actions, look one up by the shared pulse tag, or read scale and position at chosen times. Sounds
// and missing files are read from the captured events. The scene has to be shown first, since the
// touch correction depends on the running scene's scale.
class HelpersTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        show(scene);
    }
    Scene* scene = nullptr;
    Layer* layer = nullptr;
};

TEST_F(HelpersTest, CreateSpriteScalesOnlyUnderALayer) {
    // A design canvas twice as wide as high makes POSX 2 and POSY 1.
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(2048, 768, ResolutionPolicy::EXACT_FIT);
    Sprite* onLayer = createSprite(layer, "Level.png", Vec2(10, 20));
    // The parent here is a sprite that is already stretched to 2 by 1. Scaling the child as well
    // would draw it four times as wide, so its own scale stays 1.
    Sprite* onSprite = createSprite(onLayer, "Level.png", 5, 6, 7);
    // The canvas is put back before the first ASSERT, because a failing ASSERT leaves the test at
    // once and would skip the reset.
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);

    ASSERT_NE(onLayer, nullptr);
    EXPECT_EQ(onLayer->getParent(), layer);
    EXPECT_FLOAT_EQ(onLayer->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(onLayer->getScaleY(), 1.0f);
    EXPECT_EQ(onLayer->getPosition(), Vec2(10, 20));  // positions are never scaled
    ASSERT_NE(onSprite, nullptr);
    EXPECT_EQ(onSprite->getParent(), onLayer);
    EXPECT_FLOAT_EQ(onSprite->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(onSprite->getScaleY(), 1.0f);
    EXPECT_EQ(onSprite->getLocalZOrder(), 7);
}

// A missing picture still gives a sprite attached to its parent, so the caller gets no null; the
// failure shows only as a "missing" event.
TEST_F(HelpersTest, CreateSpriteWithAMissingPictureGivesAnEmptySprite) {
    Sprite* s = createSprite(layer, "No such picture.png", Vec2(1, 2), 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getParent(), layer);
    EXPECT_FALSE(events("missing", "file", "No such picture.png").empty());
}

TEST_F(HelpersTest, ButtonSoundsPlayTheirFiles) {
    TapSound();
    TapButtonSound();
    PutSound();
    EXPECT_EQ(plays("Other button.mp3").size(), 1u);
    EXPECT_EQ(plays("tap button.mp3").size(), 1u);
    EXPECT_EQ(plays("common put.mp3").size(), 1u);
    EXPECT_EQ(plays("Other button.mp3")[0]["loop"], "false");
}

TEST_F(HelpersTest, TapEffectEndsAtTheKitScaleWhateverTheStart) {
    Sprite* s = createSprite(layer, "Level.png", Vec2(100, 100));
    s->setScale(0.5f);
    // The bounce ends at scale 1, not at the 0.5 it started from, so a sprite that rests at
    // another scale loses it when tapped.
    TapEffect(s);
    frames(2);
    EXPECT_GT(s->getNumberOfRunningActions(), 0u);  // callers test this to refuse a second tap
    seconds(0.5);
    EXPECT_NEAR(s->getScaleX(), 1.0f, 1e-4);
    EXPECT_NEAR(s->getScaleY(), 1.0f, 1e-4);
}

TEST_F(HelpersTest, DelayedPulseIsGuardedByItsTag) {
    Sprite* a = createSprite(layer, "Level.png", Vec2(100, 100));
    ScaleInOutEffect(a, 2.0f);
    seconds(1.0);
    // The tag is already set during the 2 s delay, so a second call 1 s in finds it and adds
    // nothing.
    ScaleInOutEffect(a, 2.0f);  // still waiting: nothing new
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);

    Sprite* b = createSprite(layer, "Level.png", Vec2(200, 100));
    ScaleInOutEffect(b);
    // The plain form sets the same tag, which is how the delayed form knows to hold back. The
    // reverse doesn't hold: the plain call further down adds a second action.
    ScaleInOutEffect(b, 0.0f);  // already pulsing through the other form
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    ASSERT_NE(b->getActionByTag(kPulseTag), nullptr);

    // The plain form has no guard.
    ScaleInOutEffect(b);
    EXPECT_EQ(b->getNumberOfRunningActions(), 2u);
}

TEST_F(HelpersTest, DelayedPulseIsRelativeToThePresentScale) {
    Sprite* s = createSprite(layer, "Level.png", Vec2(100, 100));
    s->setScale(0.8f, 0.6f);
    // After the 1 s delay the pulse adds 0.1 to each axis over 0.5 s and takes it off over the
    // next 0.5 s: x goes 0.8, 0.9, 0.8 and y goes 0.6, 0.7, 0.6. Growing in proportion would take
    // y only to 0.675, outside the tolerance.
    ScaleInOutEffect(s, 1.0f);
    seconds(1.0);
    EXPECT_NEAR(s->getScaleX(), 0.8f, 0.02f);
    seconds(0.5);
    EXPECT_NEAR(s->getScaleX(), 0.9f, 0.02f);
    EXPECT_NEAR(s->getScaleY(), 0.7f, 0.02f);
    seconds(0.5);
    EXPECT_NEAR(s->getScaleX(), 0.8f, 0.02f);
    EXPECT_NEAR(s->getScaleY(), 0.6f, 0.02f);
}

TEST_F(HelpersTest, SinglePulseCarriesTheTag) {
    Sprite* s = createSprite(layer, "Level.png", Vec2(100, 100));
    ScaleInOutEffectOnce(s);
    ASSERT_NE(s->getActionByTag(kPulseTag), nullptr);
    // The single pulse carries the guard tag too, so this call adds nothing. A repeating pulse
    // would keep changing the scale that is checked at the end.
    ScaleInOutEffect(s, 0.0f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    seconds(0.5);
    EXPECT_NEAR(s->getScaleX(), 1.0f, 1e-4);
}

TEST_F(HelpersTest, TouchCorrectionFollowsTheRunningSceneScale) {
    EXPECT_EQ(touch_issu(Vec2(100, 384)), Vec2(100, 384));
    scene->setScaleY(0.9f);
    // With the scene at 0.9, y 384 is lowered by 40 but y 383 by 60, so the correction jumps
    // between those two heights. x is unchanged.
    EXPECT_EQ(touch_issu(Vec2(100, 384)), Vec2(100, 344));
    EXPECT_EQ(touch_issu(Vec2(100, 383)), Vec2(100, 323));
    scene->setScaleY(1.0f);
}

TEST_F(HelpersTest, FormattedStringPutsTheNumberIn) {
    // The 0 before %d is plain text, not padding: 1 gives "01", but 13 would give "013".
    EXPECT_EQ(getFormatedString("V2_Sandwich_Cut_veg_0%d.png", 1), "V2_Sandwich_Cut_veg_01.png");
    EXPECT_EQ(getFormatedString("Level_%d_2.png", 13), "Level_13_2.png");
}

TEST_F(HelpersTest, AddParticleHonoursItsFlags) {
    ParticleSystemQuad* ps = AddParticle(layer, "ToolCompleteParticle.plist", Vec2(30, 40), false, true, 0);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getParent(), layer);
    EXPECT_EQ(ps->getPosition(), Vec2(30, 40));
    EXPECT_TRUE(ps->isActive());
    // Both flags are the reverse of the first call's, and this system is created stopped. The last
    // argument is its z-order.
    ParticleSystemQuad* stopped = AddParticle(layer, "ToolCompleteParticle.plist", Vec2(0, 0), true, false, 4);
    EXPECT_FALSE(stopped->isActive());
    EXPECT_EQ(stopped->getLocalZOrder(), 4);
}

TEST_F(HelpersTest, BurstHelpersPlayTheirSoundsAndStayInTheParent) {
    addToolParticle(layer, Vec2(50, 60));
    addPhaseCompletedParticle(layer);
    EXPECT_EQ(plays("PARTICLE 1.mp3").size(), 1u);
    EXPECT_EQ(plays("PARTICLE.mp3").size(), 1u);
    int bursts = 0;
    for (Node* c : layer->getChildren()) {
        if (dynamic_cast<ParticleSystemQuad*>(c)) {
            ++bursts;
            EXPECT_EQ(c->getLocalZOrder(), 10000);
        }
    }
    EXPECT_EQ(bursts, 2);
    seconds(5);
    // Both bursts are still children after 5 s. They don't remove themselves, so repeated bursts
    // add up in the parent.
    EXPECT_EQ(layer->getChildrenCount(), 2u);
}

TEST_F(HelpersTest, HintHandSlidesAtAHundredUnitsASecond) {
    Sprite* hand = createSprite(layer, "HandIndication.png", Vec2(0, 0));
    // The distance is 300 units, so one slide takes 3 s. At 1.5 s the hand is at 100 + 150 = 250;
    // at 3.5 s it is 0.5 s into the second slide, at 150.
    showHint(hand, Vec2(100, 100), Vec2(400, 100));
    seconds(1.5);
    EXPECT_NEAR(hand->getPositionX(), 250, 3);
    seconds(1.5);
    // One slide takes 3 s; then it jumps back and slides again.
    seconds(0.5);
    EXPECT_NEAR(hand->getPositionX(), 150, 3);

    // Hiding moves the hand far off the canvas and also stops its actions; a slide left running
    // would bring it back.
    HideHint(hand);
    EXPECT_EQ(hand->getPosition(), Vec2(100000, 100000));
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);

    ShowTappedHint(hand, Vec2(10, 10));
    EXPECT_EQ(hand->getPosition(), Vec2(10, 10));
    // The tap hint shrinks the hand to about 0.7 by 0.3 s and has it back near full size by 0.4 s.
    seconds(0.3);
    EXPECT_NEAR(hand->getScaleX(), 0.7f, 0.06f);
    seconds(0.1);
    EXPECT_NEAR(hand->getScaleX(), 1.0f, 0.06f);
}

}  // namespace
