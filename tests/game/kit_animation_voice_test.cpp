// The animation voice: a skeleton's new current animation is voiced once,
// only when its file exists, each skeleton on its own.
#include <filesystem>

#include "AnimationVoice.h"
#include "ShellFixture.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

class AnimationVoiceTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_FALSE(shelltest::assetFolder().empty()) << "MW_ASSETS not set";
        auto files = shelltest::writeSkeleton(folder);
        for (auto*& s : skeletons) {
            s = SkeletonAnimation::createWithJsonFile(files.first, files.second);
            s->retain();
        }
        // "Swim" has a voice file; "Pose2" and "Idle" have none.
        std::filesystem::copy_file(shelltest::assetFolder() + "/Well done.mp3", folder + "/mom_Swim.mp3");
        FileUtils::getInstance()->setSearchPaths({shelltest::assetFolder(), folder});
        plat::Trace::get().clearCaptured();  // the skeleton's page picture is not written
    }
    void TearDown() override {
        for (auto* s : skeletons) s->release();
        ShellTest::TearDown();
    }
    size_t voiced() { return plays("mom_Swim.mp3").size(); }
    SkeletonAnimation* skeletons[2] = {};
};

TEST_F(AnimationVoiceTest, ANewAnimationIsVoicedOnceWhenItsFileExists) {
    AnimationVoice voice;
    SkeletonAnimation* mom = skeletons[0];
    EXPECT_EQ(voice.update(mom), 0u);  // empty track: nothing recorded
    EXPECT_EQ(voice.last(), "");
    mom->setAnimation(1, "Pose2", false);
    EXPECT_EQ(voice.update(mom), 0u);  // no file
    EXPECT_EQ(voice.last(), "Pose2");
    mom->setAnimation(1, "Swim", true);
    EXPECT_NE(voice.update(mom), 0u);
    EXPECT_EQ(voice.update(mom), 0u);  // the same animation: once
    EXPECT_EQ(voiced(), 1u);
    mom->clearTrack(1);
    voice.update(mom);
    EXPECT_EQ(voice.last(), "Swim");  // an empty track changes nothing
    mom->setAnimation(1, "Swim", false);
    EXPECT_EQ(voice.update(mom), 0u);
    mom->setAnimation(1, "Idle", false);
    voice.update(mom);
    mom->setAnimation(1, "Swim", false);
    voice.update(mom);
    EXPECT_EQ(voiced(), 2u);
}

TEST_F(AnimationVoiceTest, EachSkeletonIsVoicedOnItsOwnOnItsTrackWithItsFormat) {
    AnimationVoice first, second;
    AnimationVoice bare("%s.mp3", 0);
    skeletons[0]->setAnimation(1, "Swim", false);
    skeletons[1]->setAnimation(1, "Swim", false);
    skeletons[1]->setAnimation(0, "Swim", false);
    first.update(skeletons[0]);
    second.update(skeletons[1]);
    EXPECT_EQ(voiced(), 2u);
    EXPECT_EQ(bare.update(skeletons[1]), 0u);  // "Swim.mp3" does not exist
    EXPECT_EQ(bare.last(), "Swim");
    EXPECT_TRUE(events("missing").empty());  // only files that exist are played
}

}  // namespace
