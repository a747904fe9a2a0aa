// Voice bookkeeping: delayed voice requests belong to the newest scene and
// die with it, one voice plays at a time, idle reminders.
#include <new>

#include "KitHelpers.h"
#include "LevelScreen.h"
#include "SceneKit.h"
#include "VoiceService.h"
#include "ShellFixture.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

// A layer that asks for a voice line from its set-up, as scenes do.
struct VoiceLayer : public Layer {
    // Both fields are static because KitCreateScene<VoiceLayer>() takes no arguments, while init()
    // reads them during creation. Set them before creating the scene; they keep their values until
    // the next assignment.
    static inline float delay = 0;
    static inline const char* file = "";
    static VoiceLayer* create() { return KitCreateLayer(new (std::nothrow) VoiceLayer()); }
    bool init() override {
        if (!Layer::init()) return false;
        LevelScreen::PlayVocal(delay, file);
        return true;
    }
    std::string getDescription() const override { return "VoiceLayer"; }
};

struct QuietLayer : public Layer {
    static QuietLayer* create() { return KitCreateLayer(new (std::nothrow) QuietLayer()); }
    std::string getDescription() const override { return "QuietLayer"; }
};

class VoiceTest : public ShellTest {
protected:
    // A scene that asks for no voice is shown first, then the captured trace is cleared, so that
    // the tests count only events caused by their own steps.
    void SetUp() override {
        ShellTest::SetUp();
        show(KitCreateScene<QuietLayer>());
        plat::Trace::get().clearCaptured();
    }
};

TEST_F(VoiceTest, RequestFromSetUpPlaysInTheNewSceneAfterItsDelay) {
    VoiceLayer::delay = 4.0f;
    VoiceLayer::file = "Good job.mp3";
    // Taken before the scene is created, since the delay counts from the request made in init().
    const double asked = now();
    // The new scene's set-up runs while the old scene still runs; the old one
    // is left at once, which must not drop the request.
    Director::getInstance()->replaceScene(KitCreateScene<VoiceLayer>());
    // The two waits bracket the delay: nothing at 3.9 s, one play by 4.2 s.
    seconds(3.9);
    EXPECT_TRUE(plays("Good job.mp3").empty());
    seconds(0.3);
    auto p = plays("Good job.mp3");
    // ASSERT ends the test here on a wrong count, so p[0] below is never read from an empty list.
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(p[0].t() - asked, 4.0, 0.05);
    EXPECT_EQ(std::to_string(TagVocal), p[0]["id"]);
}

TEST_F(VoiceTest, RequestOfASceneThatIsLeftIsDropped) {
    LevelScreen::PlayVocal(5.0f, "Wonderful.mp3");
    seconds(1.0);
    show(KitCreateScene<QuietLayer>());
    // The clock reaches 7 s, past the 5 s at which the dropped request was due.
    seconds(6.0);
    EXPECT_TRUE(plays("Wonderful.mp3").empty());
}

TEST_F(VoiceTest, RequestWithZeroDelayPlaysOnTheNextFrames) {
    LevelScreen::PlayVocal(0.0f, "Well done.mp3");
    frames(2);
    EXPECT_EQ(plays("Well done.mp3").size(), 1u);
}

TEST_F(VoiceTest, ANewVoiceStopsTheOneBeforeIt) {
    LevelScreen::PlayVocal(1.0f, "Very pretty.mp3");
    LevelScreen::PlayVocal(2.0f, "Supercool.mp3");
    // At 1.1 s only the first request is due; the later wait reaches 2.1 s, just past the second.
    seconds(1.1);
    auto first = plays("Very pretty.mp3");
    ASSERT_EQ(first.size(), 1u);
    const std::string firstId = first[0]["id"];
    // Merely asking for the second voice must not cut off the first.
    for (const auto& e : events("sound", "op", "stop")) EXPECT_NE(e["id"], firstId);
    seconds(1.0);
    auto second = plays("Supercool.mp3");
    ASSERT_EQ(second.size(), 1u);
    bool stopped = false;
    for (const auto& e : events("sound", "op", "stop"))
        if (e["id"] == firstId && e.t() <= second[0].t()) stopped = true;
    EXPECT_TRUE(stopped) << "the first voice must stop when the second starts";
    EXPECT_EQ(std::to_string(TagVocal), second[0]["id"]);
}

TEST_F(VoiceTest, IdleVocalWithoutLinesPlaysNothing) {
    // Zeroed so that an id left by an earlier voice cannot be mistaken for a new one.
    TagVocal = 0;
    VoiceService::SayOneOf({});
    frames(1);
    EXPECT_TRUE(events("sound", "op", "play").empty());
    EXPECT_EQ(TagVocal, 0);
}

TEST_F(VoiceTest, IdleVocalPlaysOneOfItsLinesAsTheVoice) {
    VoiceService::SayNow("Good job.mp3");
    const int before = TagVocal;
    VoiceService::SayOneOf({"Great 2.mp3", "Wonderful.mp3"});
    // No frame runs before this read, so both plays must already be in the trace.
    auto all = events("sound", "op", "play");
    ASSERT_EQ(all.size(), 2u);
    const std::string file = all[1]["file"];
    // Either line may be picked, so both are accepted.
    EXPECT_TRUE(file == "Great 2.mp3" || file == "Wonderful.mp3") << file;
    EXPECT_NE(TagVocal, before);
    auto stops = events("sound", "op", "stop");
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.back()["id"], std::to_string(before));
}

TEST_F(VoiceTest, IdleReminderComesAfterThirtyQuietSeconds) {
    Node* holder = Node::create();
    Director::getInstance()->getRunningScene()->addChild(holder);
    int reminders = 0;
    KitStartIdleReminder(holder, [&] { ++reminders; });
    seconds(29.5);
    EXPECT_EQ(reminders, 0);
    seconds(1.0);
    EXPECT_EQ(reminders, 1);
    // A touch restarts the wait.
    KitStartIdleReminder(holder, [&] { ++reminders; });
    // The new wait began at 30.5 s and ends at 60.5 s; this stops at 60 s, just short of it.
    seconds(29.5);
    EXPECT_EQ(reminders, 1);
    KitStopIdleReminder(holder);
    // Runs well past 60.5 s, so a reminder that survived the stop would raise the count to 2.
    seconds(31);
    EXPECT_EQ(reminders, 1);
}

}  // namespace
