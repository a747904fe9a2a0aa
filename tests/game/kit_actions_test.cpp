// The custom actions: a sound that lasts its step and is cut when the step is
// stopped, a picture swapped as its step ends, a z-order step, and a queued
// skeleton animation that owns its name and its skeleton reference.
#include "CCAddAnimation.h"
#include "CCImageChange.h"
#include "CCSoundAction.h"
#include "CCZorderLocal.h"
#include "ShellFixture.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

// Runs the custom actions on nodes of a live scene and reads what they did from captured sound
// events or from the node itself. Each test gets a new scene, and the capture is cleared once that
// scene is up, so events from showing it don't count. The tests that depend on timing let a chosen
// time pass with frames() or seconds() and check on either side of the moment the step is due.
class ActionsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        scene = Scene::create();
        show(scene);
        plat::Trace::get().clearCaptured();
    }
    // Matches on the id of one play, not on its file name, so the end of another sound can't
    // satisfy it. Callers take the id from plays() first.
    bool stopped(const std::string& id) {
        for (const auto& e : events("sound", "op", "stop"))
            if (e["id"] == id) return true;
        return false;
    }
    Scene* scene = nullptr;
};

TEST_F(ActionsTest, SoundStepLastsItsDurationAndIsCutWhenItEnds) {
    Node* n = Node::create();
    scene->addChild(n);
    // -1 marks a callback that never ran: with a start of zero or more, the difference checked
    // below is then negative and fails.
    double called = -1;
    const double start = now();
    // The last argument is the loop flag: 0 is traced as loop "false" here, and 1 gives "true" in
    // the next test. The callback follows directly in the sequence, so its time is the end of the
    // sound step.
    n->runAction(Sequence::create(CCSoundAction::create("Good job.mp3", 0.5f, 0),
                                  CallFunc::create([&] { called = now(); }), nullptr));
    frames(2);
    auto p = plays("Good job.mp3");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0]["loop"], "false");
    EXPECT_FALSE(stopped(p[0]["id"]));
    seconds(0.6);
    EXPECT_NEAR(called - start, 0.5, 0.05);
    EXPECT_TRUE(stopped(p[0]["id"]));
}

TEST_F(ActionsTest, StoppingTheNodeCutsALongSoundAtOnce) {
    Node* n = Node::create();
    scene->addChild(n);
    auto* action = CCSoundAction::create("Wonderful.mp3", 2.0f, 1);
    EXPECT_EQ(action->getIDD(), 1);
    EXPECT_EQ(action->getFileName(), "Wonderful.mp3");
    // The id is 0 until the action runs and its sound starts; after that it is the id of the play
    // event.
    EXPECT_EQ(action->getID(), 0u);
    n->runAction(action);
    // Only 0.2 s of the 2.0 s have passed, so the stop seen below can't come from the step running
    // out.
    seconds(0.2);
    auto p = plays("Wonderful.mp3");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0]["loop"], "true");
    EXPECT_EQ(std::to_string(action->getID()), p[0]["id"]);
    // The action's id is read before this call because the test holds no reference to the action.
    // No frame runs afterwards, so the cut has to happen inside the stop itself.
    n->stopAllActions();
    EXPECT_TRUE(stopped(p[0]["id"]));
}

TEST_F(ActionsTest, CloneAndReverseKeepFileDurationAndLoop) {
    auto* a = CCSoundAction::create("Good job.mp3", 0.16f, 0);
    CCSoundAction* c = a->clone();
    // A reversed sound step is expected to be the same step again, with nothing played backwards
    // or negated.
    CCSoundAction* r = a->reverse();
    for (CCSoundAction* x : {c, r}) {
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->getFileName(), "Good job.mp3");
        EXPECT_FLOAT_EQ(x->getDuration(), 0.16f);
        EXPECT_EQ(x->getIDD(), 0);
    }
}

TEST_F(ActionsTest, PictureChangesAsEachStepEnds) {
    Sprite* s = Sprite::create("Level.png");
    scene->addChild(s);
    // The cache hands out one texture object per file, so the pointers can be compared with what
    // the sprite shows.
    Texture2D* a = TextureCache::getInstance()->addImage("Replay_Btn.png");
    Texture2D* b = TextureCache::getInstance()->addImage("Setting_Next.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The swaps are due at 0.5 s and 1.0 s. The checks fall at 0.4, 0.6 and 1.1 s, then at 2.1 s
    // to see that the last picture stays.
    s->runAction(Sequence::create(CCImageChange::create("Replay_Btn.png", 0.5f),
                                  CCImageChange::create("Setting_Next.png", 0.5f), nullptr));
    seconds(0.4);
    EXPECT_NE(s->getTexture(), a);
    seconds(0.2);
    EXPECT_EQ(s->getTexture(), a);
    seconds(0.5);
    EXPECT_EQ(s->getTexture(), b);
    EXPECT_EQ(s->getContentSize(), b->getContentSize());  // the new picture's own size
    seconds(1.0);
    EXPECT_EQ(s->getTexture(), b);  // kept, not restored
}

TEST_F(ActionsTest, StoppingTheSpriteCancelsAPendingPictureChange) {
    Sprite* s = Sprite::create("Level.png");
    scene->addChild(s);
    Texture2D* before = s->getTexture();
    s->runAction(CCImageChange::create("Replay_Btn.png", 0.5f));
    seconds(0.2);
    s->stopAllActions();
    // Runs well past the 0.5 s at which the swap was due, so a swap that survived the stop would
    // show.
    seconds(1.0);
    EXPECT_EQ(s->getTexture(), before);
}

TEST_F(ActionsTest, MissingPictureLeavesTheSpriteAsItWas) {
    Sprite* s = Sprite::create("Level.png");
    scene->addChild(s);
    Texture2D* before = s->getTexture();
    s->runAction(CCImageChange::create("No picture here.png"));
    seconds(0.3);
    EXPECT_EQ(s->getTexture(), before);
}

TEST_F(ActionsTest, ZOrderStepActsWhenItsTurnComes) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* n = Node::create();
    parent->addChild(n, 1);
    // The step is due at 1.0 s; the order is read at 0.9 s, still 1, and at 1.1 s, then 5.
    n->runAction(Sequence::create(DelayTime::create(1.0f), CCZorderLocal::create(5u), nullptr));
    seconds(0.9);
    EXPECT_EQ(n->getLocalZOrder(), 1);
    seconds(0.2);
    EXPECT_EQ(n->getLocalZOrder(), 5);
    // getFileName() on this action returns the z-order number given to create(), not a text.
    EXPECT_EQ(CCZorderLocal::create(7u)->getFileName(), 7u);
}

TEST_F(ActionsTest, QueuedAnimationFollowsTheCurrentOneWithItsOwnCopyOfTheName) {
    auto files = shelltest::writeSkeleton(folder);
    SkeletonAnimation* skeleton = SkeletonAnimation::createWithJsonFile(files.first, files.second);
    scene->addChild(skeleton);
    skeleton->setAnimation(0, "Idle", false);
    CCAddAnimation* add = nullptr;
    {
        // The name is built at run time and overwritten before the action runs, so an action that
        // kept only a pointer to the caller's text would not queue "Swim".
        std::string name = "Sw";
        name += "im";
        add = CCAddAnimation::create(skeleton, name, false);
        name.assign("garbage");  // the caller's text changes or goes away
    }
    // The action runs on a separate node; the skeleton it works on is the one passed to create(),
    // not the node that runs it.
    Node* runner = Node::create();
    scene->addChild(runner);
    runner->runAction(add);
    // Two frames let the action queue its entry while "Idle" is still current. After a long wait
    // "Swim" could have taken over, and the checks on current would fail.
    frames(2);
    TrackEntry* current = skeleton->getCurrent(0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getAnimation()->getName(), "Idle");
    ASSERT_NE(current->getNext(), nullptr);
    EXPECT_EQ(current->getNext()->getAnimation()->getName(), "Swim");
    EXPECT_EQ(current->getNext()->getNext(), nullptr);  // queued exactly once
}

TEST_F(ActionsTest, QueuedAnimationKeepsItsSkeletonAlive) {
    auto files = shelltest::writeSkeleton(folder);
    SkeletonAnimation* skeleton = SkeletonAnimation::createWithJsonFile(files.first, files.second);
    scene->addChild(skeleton);
    Node* runner = Node::create();
    scene->addChild(runner);
    // The 0.5 s delay puts the queueing after the removal below, so by then the action's own
    // reference has to keep the skeleton alive.
    runner->runAction(Sequence::create(DelayTime::create(0.5f), CCAddAnimation::create(skeleton, "Swim", true),
                                       nullptr));
    skeleton->removeFromParent();  // the scene lets go of it before the step runs
    seconds(1.0);                  // the step queues on the skeleton it holds: no crash
    SUCCEED();
}

}  // namespace
