// The iris transition and the scene-replacement hook.
#include <new>

#include "SceneKit.h"
#include "ShellFixture.h"
#include "TransitionRoundFade.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

// A minimal layer whose description names its scene in the trace, with a hook that lets a test add
// work while the layer is being initialised.
struct NamedLayer : public Layer {
    // Shared by all instances, and it may hold references to a test's local variables. The set-up
    // therefore empties it before creating its first layer, or a finished test's lambda would run.
    static inline std::function<void(NamedLayer*)> onInit;
    static NamedLayer* create() { return KitCreateLayer(new (std::nothrow) NamedLayer()); }
    bool init() override {
        if (!Layer::init()) return false;
        if (onInit) onInit(this);
        return true;
    }
    std::string getDescription() const override { return "NamedLayer"; }
};

class TransitionTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        NamedLayer::onInit = nullptr;
        first = KitCreateScene<NamedLayer>();
        show(first);
        plat::Trace::get().clearCaptured();
    }
    Scene* first = nullptr;
};

TEST_F(TransitionTest, IrisClosesSwapsAndOpensWithinItsDuration) {
    Scene* next = KitCreateScene<NamedLayer>();
    // The reference keeps the iris alive after the director has dropped it, so its children can
    // still be inspected at the end.
    RefPtr<TransitionRoundFade> iris = TransitionRoundFade::create(0.2f, next);
    ASSERT_NE(iris.get(), nullptr);
    EXPECT_FLOAT_EQ(iris->getDuration(), 0.2f);
    EXPECT_EQ(iris->getColor4().a, 0);
    Director::getInstance()->replaceScene(iris);
    frames(1);
    ASSERT_EQ(Director::getInstance()->getRunningScene(), iris.get());
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());
    Node* mask = iris->getChildByTag(TransitionRoundFade::kMaskTag);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getLocalZOrder(), 2);
    EXPECT_NEAR(mask->getScaleX(), 17.0f, 1.0f);
    EXPECT_EQ(mask->getPosition(), Vec2(512, 384));
    EXPECT_FALSE(next->isVisible());
    // Half of the 0.2 s closes the mask from scale 17 to about 1. The scenes swap visibility on
    // the next frame, while the picture is covered, and the other half opens it again.
    seconds(0.1);
    frames(1);  // the mask starts moving on the frame after the switch
    EXPECT_NEAR(mask->getScaleX(), 1.0f, 0.1f);
    frames(1);
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(first->isVisible());
    seconds(0.12);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(iris->getChildByTag(TransitionRoundFade::kMaskTag), nullptr);

    auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "TransitionRoundFade");
    EXPECT_EQ(scenes[1]["name"], "NamedLayer");
    EXPECT_NEAR(scenes[1].t() - scenes[0].t(), 0.2, 0.04);
}

TEST_F(TransitionTest, HookStopsTheOutgoingSceneNodeActions) {
    bool fired = false;
    first->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { fired = true; }), nullptr));
    // Leaves 0.1 s of the delay, so without the hook the call would fire early in the 1 s iris.
    seconds(0.9);
    show(TransitionRoundFade::create(1.0f, KitCreateScene<NamedLayer>()));
    seconds(2.0);
    EXPECT_FALSE(fired);
}

TEST_F(TransitionTest, DelayedCallOfTheIncomingLayerFires) {
    bool fired = false;
    // Set after the first scene was built, so only the incoming layer runs it. Its 0.3 s delay
    // ends inside the 0.4 s transition, which shows that the hook spares the incoming layer's
    // actions.
    NamedLayer::onInit = [&](NamedLayer* layer) {
        layer->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([&] { fired = true; }), nullptr));
    };
    Director::getInstance()->replaceScene(TransitionRoundFade::create(0.4f, KitCreateScene<NamedLayer>()));
    seconds(0.5);
    EXPECT_TRUE(fired);
}

TEST_F(TransitionTest, OutgoingLayerTimersRunUntilTheOldSceneIsCleanedUp) {
    Layer* oldLayer = static_cast<Layer*>(first->getChildren()[0]);
    int ticks = 0;
    // An interval of 0 ticks every frame, about 12 times in the first 0.2 s. Unlike the scene
    // node's own actions, a timer on the outgoing layer survives the replacement until the
    // transition ends.
    oldLayer->schedule([&](float) { ++ticks; }, 0, "tick");
    Director::getInstance()->replaceScene(TransitionRoundFade::create(0.4f, KitCreateScene<NamedLayer>()));
    seconds(0.2);
    EXPECT_GT(ticks, 5);  // still running during the iris
    seconds(0.5);
    const int after = ticks;
    seconds(0.5);
    EXPECT_EQ(ticks, after);  // cleaned up with the old scene
}

TEST_F(TransitionTest, HookGivesEveryIncomingSceneTheStoredScale) {
    UserDefault::getInstance()->setFloatForKey("Scale_Ratio", 0.9f);
    first->setScaleY(0.7f);
    // Held because the plain scene replaces it later and its scale is still read after that.
    RefPtr<Scene> next = KitCreateScene<NamedLayer>();
    RefPtr<TransitionRoundFade> iris = TransitionRoundFade::create(0.4f, next);
    Director::getInstance()->replaceScene(iris.get());
    // No frame has run yet, so the hook acts inside the replacement call itself and not at the
    // switch.
    EXPECT_FLOAT_EQ(first->getScaleY(), 1.0f);  // the outgoing scene is reset at once
    EXPECT_FLOAT_EQ(iris->getScaleY(), 0.9f);   // the transition runs at the stored scale
    seconds(0.6);
    ASSERT_EQ(Director::getInstance()->getRunningScene(), next.get());
    EXPECT_FLOAT_EQ(next->getScaleY(), 0.9f);  // and the scene it brings in ends there
    UserDefault::getInstance()->setFloatForKey("Scale_Ratio", 1.0f);
    Scene* plain = KitCreateScene<NamedLayer>();
    show(plain);
    EXPECT_FLOAT_EQ(plain->getScaleY(), 1.0f);
    // The scene going out is reset from 0.9 to 1.0, just as the first one was reset from 0.7.
    EXPECT_FLOAT_EQ(next->getScaleY(), 1.0f);
}

TEST_F(TransitionTest, LastRequestOfAFrameIsTheSceneThatRuns) {
    Scene* a = KitCreateScene<NamedLayer>();
    Scene* b = KitCreateScene<NamedLayer>();
    // No frame runs between the two requests, so the second replaces the first before it starts.
    // Scene a may be gone afterwards and is not touched again.
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, a));
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, b));
    seconds(1.2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), b);
}

TEST_F(TransitionTest, PushWithABannerAppliesTheAdScaleFirst) {
    UserDefault* store = UserDefault::getInstance();
    store->setBoolForKey("AdView", true);
    store->setBoolForKey("isAdLoaded", true);
    store->setFloatForKey("AdScaleRatio", 0.5f);
    store->setFloatForKey("Scale_Ratio", 0.8f);
    bool fired = false;
    first->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { fired = true; }), nullptr));
    Scene* pushed = KitCreateScene<NamedLayer>();
    Director::getInstance()->pushScene(pushed);
    // The pushed scene ends at Scale_Ratio, 0.8, and not at the 0.5 of AdScaleRatio. This holds
    // before any frame has run.
    EXPECT_FLOAT_EQ(pushed->getScaleY(), 0.8f);
    // Well past the 0.1 s delay, so a push stops the outgoing scene node's actions just as a
    // replacement does.
    seconds(0.3);
    EXPECT_FALSE(fired);
    // The store is a single shared instance, so the banner flags and the scale are put back for
    // whatever runs next.
    store->setBoolForKey("AdView", false);
    store->setBoolForKey("isAdLoaded", false);
    store->setFloatForKey("Scale_Ratio", 1.0f);
}

}  // namespace
