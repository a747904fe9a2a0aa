// Frame animation on sprites: frames in turn, loops, the last frame kept or
// the original restored, and missing pictures that leave the sprite as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/ActionInterval.h"
#include "actions/Animation.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "draw/Image.h"
#include "draw/Sprite.h"
#include "draw/SpriteFrame.h"
#include "draw/TextureCache.h"

using namespace plat;

namespace {

// Plays Animate actions on sprites by stepping the shared ActionManager by hand, a fixed 1/60 s at
// a time, and checks which frame is displayed at chosen moments. The fixture writes three small
// pictures to a temporary folder before each test, and the tests tell frames apart by identity and
// by size. Nodes pass through keep so that they outlive the autorelease pool, actions start
// through run, and time moves on only in tick. The manager and the texture cache are shared, so
// teardown empties both before the next test.
constexpr float kDt = 1.0f / 60.0f;

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        _dir = std::filesystem::temp_directory_path() /
               ("mw_actions_anim_" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(_dir);
        // The sides are 2, 3 and 4 pixels for _files[0], [1] and [2], so a content size tells
        // which picture is on show.
        for (int i = 0; i < 3; ++i) _files.push_back(writePicture("frame" + std::to_string(i) + ".png", 2 + i));
    }
    // Actions go first, so that none is left to step a node once it is released. Each release here
    // pairs with the retain in keep.
    void TearDown() override {
        Director::getInstance()->getActionManager()->removeAllActions();
        for (Node* n : _nodes) n->release();
        AutoreleasePool::getInstance().clear();
        TextureCache::getInstance()->removeAllTextures();
        std::filesystem::remove_all(_dir);
    }

    // A square picture of `side` pixels, so each frame has its own size.
    std::string writePicture(const std::string& name, int side) {
        std::vector<unsigned char> rgba(static_cast<size_t>(side * side * 4), 200);
        auto* image = new Image();
        // EXPECT, not ASSERT: a failed ASSERT returns without a value, which a function returning
        // a string can't do.
        EXPECT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), side, side));
        std::string path = (_dir / name).string();
        EXPECT_TRUE(image->saveToFile(path, false));
        image->release();
        return path;
    }
    // Takes a reference of its own to a node fresh from create and records it for TearDown. It
    // hands back the same pointer, so it can wrap the create call.
    template <class T>
    T* keep(T* n) {
        n->retain();
        _nodes.push_back(n);
        return n;
    }
    void run(Node* n, Action* a) { Director::getInstance()->getActionManager()->addAction(a, n, false); }
    // The first update of an action only starts it at time zero, so n ticks bring it to (n - 1) /
    // 60 s: 4 ticks are 3/60 = 0.05 s.
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->getActionManager()->update(kDt);
    }
    static SpriteFrame* frameOf(Animation* a, size_t i) { return a->getFrames().at(i)->getSpriteFrame(); }

    std::vector<std::string> _files;

private:
    std::filesystem::path _dir;
    std::vector<Node*> _nodes;
};

TEST_F(AnimationTest, ShowsFramesInTurnAndKeepsTheLast) {
    Animation* anim = Animation::create();
    for (const auto& f : _files) anim->addSpriteFrameWithFile(f);
    anim->setDelayPerUnit(0.1f);
    ASSERT_EQ(anim->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    Sprite* s = keep(Sprite::create());
    Animate* animate = Animate::create(anim);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    run(s, animate);
    tick(4);  // 0.05 s
    EXPECT_TRUE(s->isFrameDisplayed(frameOf(anim, 0)));
    EXPECT_EQ(s->getContentSize(), Size(2, 2));
    tick(6);  // 0.15 s
    EXPECT_TRUE(s->isFrameDisplayed(frameOf(anim, 1)));
    tick(6);  // 0.25 s
    EXPECT_TRUE(s->isFrameDisplayed(frameOf(anim, 2)));
    // 26 ticks in all, 25/60 or about 0.42 s, well past the end at 0.3 s.
    tick(10);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(s->isFrameDisplayed(frameOf(anim, 2)));
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
}

TEST_F(AnimationTest, LoopsAndRestoringTheOriginalFrame) {
    Sprite* s = keep(Sprite::create(_files[0]));
    ASSERT_EQ(s->getContentSize(), Size(2, 2));
    Texture2D* t1 = TextureCache::getInstance()->addImage(_files[1]);
    Texture2D* t2 = TextureCache::getInstance()->addImage(_files[2]);
    ASSERT_TRUE(t1 && t2);
    SpriteFrame* f1 = SpriteFrame::createWithTexture(t1, Rect(0, 0, 3, 3));
    SpriteFrame* f2 = SpriteFrame::createWithTexture(t2, Rect(0, 0, 4, 4));
    Animation* anim = Animation::createWithSpriteFrames({f1, f2}, 0.1f, 3);
    anim->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(anim);
    // 2 frames of 0.1 s, played 3 times.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    run(s, animate);
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        // The samples fall at 0.05, 0.15 and so on up to 0.55 s, half a frame from any change, so
        // rounding in the summed time can't tip one into the neighbouring frame.
        tick(i == 0 ? 4 : 6);  // the middle of each frame
        shown.push_back(s->isFrameDisplayed(f1) ? 1 : s->isFrameDisplayed(f2) ? 2 : 0);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 1, 2, 1, 2}));
    tick(10);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    // 2x2 is the picture the sprite was created with; staying on f2 would leave 4x4.
    EXPECT_EQ(s->getContentSize(), Size(2, 2));
    EXPECT_FALSE(s->isFrameDisplayed(f2));
}

TEST_F(AnimationTest, MissingPicturesLeaveTheSpriteAsItWas) {
    Sprite* s = keep(Sprite::create(_files[1]));
    Animation* anim = Animation::create();
    anim->addSpriteFrameWithFile("no such picture.png");
    EXPECT_TRUE(anim->getFrames().empty());
    anim->setDelayPerUnit(0.1f);
    run(s, Animate::create(anim));
    // A frame without a texture is skipped too.
    Animation* blank = Animation::createWithSpriteFrames({SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 8, 8))}, 0.1f);
    run(s, Animate::create(blank));
    tick(20);
    // Still the 3x3 of _files[1]: the blank frame's 8x8 rect must not reach the sprite either.
    EXPECT_EQ(s->getContentSize(), Size(3, 3));
    EXPECT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, ZeroLengthAnimationShowsItsLastFrameAtOnceAndPlainNodesAreLeftAlone) {
    Sprite* s = keep(Sprite::create());
    Animation* anim = Animation::create();
    for (const auto& f : _files) anim->addSpriteFrameWithFile(f);
    run(s, Animate::create(anim));  // no delay set
    // A single tick is enough, because a duration of zero is over on the first update.
    tick();
    EXPECT_TRUE(s->isFrameDisplayed(frameOf(anim, 2)));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);

    Node* n = keep(Node::create());
    anim->setDelayPerUnit(0.1f);
    // The target is a Node and not a Sprite, so there is no frame to set. Wrapped in a sequence,
    // the Animate meets that target through its parent action, and must still run out its 0.3 s
    // within the 30 ticks.
    run(n, Sequence::create(Animate::create(anim), nullptr));
    tick(30);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

}  // namespace
