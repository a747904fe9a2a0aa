// Start-up, the background and foreground callbacks, and the title screen:
// Play, the sound switches, Share (saved before the sheet is asked for), the
// title letters and the character.
#include <filesystem>

#include "AppDelegate.h"
#include "MainScreen.h"
#include "SceneKit.h"
#include "HostClasses.h"
#include "ShellFixture.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

// Converts only x, because the title layer is drawn at x scale 0.8 about the screen centre 512.
// Design x 688 is touched at 512 + 0.8 * 176 = 652.8, and the switches' x of 50 - 120 = -70, left
// of the 1024-wide design, lands on screen at 46.4.
float squeezed(float x) { return 512 + 0.8f * (x - 512); }

// The pointer is created on the first call and not deleted, so the delegate outlives each test and
// later calls return the same object.
AppDelegate& app() {
    static AppDelegate* delegate = new AppDelegate();  // one per process, like the host's
    return *delegate;
}

class StartTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app();
    }
};

TEST_F(StartTest, LaunchWritesItsDefaultsAndShowsTheSplash) {
    // If the launch failed to write this key, the later check would read 0.5 instead of 1.0.
    UserDefault::getInstance()->setFloatForKey("Scale_Ratio", 0.5f);  // left by an earlier run
    Director::getInstance()->getOpenGLView()->setFrameSize(2560, 1600);
    // Both globals get values the launch must change, so isIphone5 and I5_Width prove that it
    // reacted to the 2560 x 1600 frame, whose ratio of 1.6 is wider than the 4:3 design.
    isIphone5 = false;
    I5_Width = 0;
    // The write of Scale_Ratio above is a store event too. Without this clear it would head the
    // list of keys.
    plat::Trace::get().clearCaptured();
    ASSERT_TRUE(app().launch());
    std::vector<std::string> keys;
    for (const auto& e : events("store")) keys.push_back(e["key"]);
    // The whole list is compared, so a changed order, a repeated write or an extra key fails as
    // well as a missing one.
    EXPECT_EQ(keys, (std::vector<std::string>{"SpineIndex", "IsAppOpenFirsTime_Spine", "SpineResetData",
                                              "AdScaleRatio", "Scale_Ratio", "Ad_Gravity_Bottom"}));
    EXPECT_FLOAT_EQ(UserDefault::getInstance()->getFloatForKey("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("Ad_Gravity_Bottom"));
    auto tracker = hostCalls("setTrackerWithTrackingId");
    ASSERT_EQ(tracker.size(), 1u);
    EXPECT_EQ(tracker[0]["class"], HostClasses::Analytics);
    EXPECT_TRUE(isIphone5);
    EXPECT_EQ(I5_Width, 120);
    const GLContextAttrs attrs = GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.red + attrs.green + attrs.blue + attrs.alpha, 32);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
    EXPECT_FALSE(Director::getInstance()->isDisplayStats());
    EXPECT_NEAR(Director::getInstance()->getAnimationInterval(), 1.0 / 60, 1e-9);
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(1024, 768));
    // A requested scene starts to run on the next frame, so the splash can't be checked straight
    // after the launch.
    frames(1);
    EXPECT_EQ(runningName(), "SplashScreen");
    EXPECT_FLOAT_EQ(Director::getInstance()->getRunningScene()->getScaleY(), 1.0f);
    // The director's view is shared by the whole process. At 1024 x 768 window points and design
    // points match one to one, which the taps of the title tests rely on.
    Director::getInstance()->getOpenGLView()->setFrameSize(1024, 768);
}

TEST_F(StartTest, BackgroundSilencesAndForegroundRestoresTheSwitchedOnSounds) {
    auto* audio = SimpleAudioEngine::getInstance();
    for (int m : {0, 1}) {
        for (int e : {0, 1}) {
            // The label gives music first, then effects: a failure marked 10 happened with music
            // on and effects off, where the foreground must bring back music at 1 and leave
            // effects at 0.
            SCOPED_TRACE(std::to_string(m) + std::to_string(e));
            music = m;
            effects = e;
            app().applicationDidEnterBackground();
            EXPECT_TRUE(Director::getInstance()->isPaused());
            EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
            EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
            app().applicationWillEnterForeground();
            EXPECT_FALSE(Director::getInstance()->isPaused());
            EXPECT_EQ(audio->getEffectsVolume(), e ? 1.0f : 0.0f);
            EXPECT_EQ(audio->getBackgroundMusicVolume(), m ? 1.0f : 0.0f);
        }
    }
    audio->setEffectsVolume(1);
    audio->setBackgroundMusicVolume(1);
}

class TitleTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        show(MainScreen::createScene());
        // The layer is taken as the scene's first child. A child of another type gives null, and
        // the fatal assertion in the set-up then keeps the test body from running.
        screen = dynamic_cast<MainScreen*>(Director::getInstance()->getRunningScene()->getChildren()[0]);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        // The audio engine is a singleton, so a volume switched to 0 by one test would still be 0
        // in the next.
        SimpleAudioEngine::getInstance()->setEffectsVolume(1);
        SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(1);
        ShellTest::TearDown();
    }
    // Borrowed from the running scene, which owns it. Once a test shows another scene this pointer
    // must not be used, so the switches test continues with its own pointer to the new layer.
    MainScreen* screen = nullptr;
};

TEST_F(TitleTest, OpensWithMusicVoiceAndTheHostButton) {
    EXPECT_EQ(hostCalls("sendScreen").size(), 1u);
    // The two waits bracket the start of the music: at 1.1 s the voice has played and the music
    // has not, and by 1.3 s it has.
    seconds(1.1);
    EXPECT_EQ(plays("Maplewhisk.mp3").size(), 1u);
    EXPECT_TRUE(events("music", "file", "main screen.mp3").empty());
    seconds(0.2);
    EXPECT_EQ(events("music", "file", "main screen.mp3").size(), 1u);
    EXPECT_EQ(hostCalls("showMore").size(), 1u);
    EXPECT_EQ(hostCalls("mainScreenTrue").size(), 1u);
    EXPECT_FLOAT_EQ(screen->getScaleX(), 0.8f);
}

TEST_F(TitleTest, PlayOpensTheLevelScreenThroughASecondLongIris) {
    seconds(1.0);
    plat::Trace::get().clearCaptured();
    const double tapped = now();
    tap(squeezed(688), 325);
    EXPECT_EQ(plays("Other button.mp3").size(), 1u);
    EXPECT_EQ(plays("PARTICLE 1.mp3").size(), 1u);
    // Covers the 0.4 s between the tap and the iris plus the 1.0 s of the iris itself, 1.4 s in
    // all, with 0.2 s to spare. The transition counts as a scene of its own, hence two scene
    // events.
    seconds(1.6);
    auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "TransitionRoundFade");
    EXPECT_NEAR(scenes[0].t() - tapped, 0.4, 0.05);
    EXPECT_EQ(scenes[1]["name"], "LevelScreen");
    EXPECT_NEAR(scenes[1].t() - scenes[0].t(), 1.0, 0.04);
}

TEST_F(TitleTest, MusicAndVoiceSwitchesFlipTheirVolumeAndPicture) {
    // The cache hands back the same texture object for the same file name, so the pictures can be
    // compared by pointer.
    Texture2D* musicOff = TextureCache::getInstance()->addImage("MainScreen_MusicOff.png");
    Texture2D* vocalOff = TextureCache::getInstance()->addImage("MainScreen_VocalOff.png");
    tap(squeezed(50 - 120), 715);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(screen->musicButton->getTexture(), musicOff);
    tap(squeezed(50 - 120), 615);
    EXPECT_EQ(effects, 0);
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getEffectsVolume(), 0.0f);
    EXPECT_EQ(screen->vocalButton->getTexture(), vocalOff);

    // Back on the title screen later, the switches show what they are.
    show(MainScreen::createScene());
    auto* again = dynamic_cast<MainScreen*>(Director::getInstance()->getRunningScene()->getChildren()[0]);
    EXPECT_EQ(again->musicButton->getTexture(), musicOff);
    EXPECT_EQ(again->vocalButton->getTexture(), vocalOff);
    tap(squeezed(50 - 120), 715);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
}

TEST_F(TitleTest, ShareSavesThePictureBeforeAskingForTheSheet) {
    seconds(1.0);
    plat::Trace::get().clearCaptured();
    tap(squeezed(50 - 120), 515);
    const auto lines = plat::Trace::get().captured();
    // -1 stands for not found. The indexes are positions in the captured trace, so the comparison
    // below tests the order of the two events even when they share a time stamp.
    long file = -1, sheet = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (shelltest::field(lines[i], "ev") == "file" && shelltest::field(lines[i], "name") == "Image_Save.png")
            file = static_cast<long>(i);
        if (shelltest::field(lines[i], "method") == "SaveImageAndroidJNI") sheet = static_cast<long>(i);
    }
    ASSERT_GE(file, 0) << "Image_Save.png written";
    ASSERT_GE(sheet, 0) << "share sheet asked for";
    EXPECT_LT(file, sheet);
    EXPECT_TRUE(std::filesystem::exists(folder + "/Image_Save.png"));
    for (Sprite* b : {screen->playButton, screen->musicButton, screen->vocalButton, screen->shareButton})
        EXPECT_TRUE(b->isVisible());
    // For 3 s no touch reaches the screen.
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());
    // This point is the music switch, which would flip music to 0 if the touch got through.
    tap(squeezed(50 - 120), 715);
    EXPECT_EQ(music, 1);
    seconds(3.0);
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_FALSE(hostCalls("showMore").empty());
}

TEST_F(TitleTest, FailedSaveAsksForNoSheet) {
    // A folder in the way of the picture: the save cannot succeed.
    std::filesystem::create_directories(folder + "/Image_Save.png/in the way");
    seconds(1.0);
    plat::Trace::get().clearCaptured();
    // Called directly to see the return value. The later tap goes through the button, which adds
    // the touch lock, and since the trace is not cleared in between, the second check for the host
    // call covers both attempts.
    EXPECT_FALSE(screen->ShareScreen());
    EXPECT_TRUE(hostCalls("SaveImageAndroidJNI").empty());
    bool logged = false;
    for (const auto& e : events("log"))
        if (e["text"].find("share sheet is not opened") != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
    for (Sprite* b : {screen->playButton, screen->musicButton, screen->vocalButton, screen->shareButton})
        EXPECT_TRUE(b->isVisible());
    // Through the button the 3 s lock still runs and ends.
    tap(squeezed(50 - 120), 515);
    EXPECT_TRUE(hostCalls("SaveImageAndroidJNI").empty());
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());
    seconds(3.1);
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
}

TEST_F(TitleTest, TitleLetterAnswersOnceInFiveSeconds) {
    // The opening plays the same voice file, so the test lets it pass and clears the trace before
    // counting.
    seconds(6.5);
    plat::Trace::get().clearCaptured();
    tap(squeezed(713), 594);
    EXPECT_EQ(plays("Maplewhisk.mp3").size(), 1u);
    // Opacity doubles as a state mark: 254 means the letter has been tapped and is waiting, 255
    // means it can answer again. The difference can't be seen on screen.
    EXPECT_EQ(screen->letters[0]->getOpacity(), 254);
    seconds(1.0);
    tap(squeezed(713), 594);
    EXPECT_EQ(plays("Maplewhisk.mp3").size(), 1u);
    // Now 5.5 s after the first tap but only about 4.5 s after the ignored one, so this also shows
    // that an ignored tap does not start the five seconds anew.
    seconds(4.5);
    EXPECT_EQ(screen->letters[0]->getOpacity(), 255);
    tap(squeezed(713), 594);
    EXPECT_EQ(plays("Maplewhisk.mp3").size(), 2u);
}

TEST_F(TitleTest, CharacterPosesAndIsBusyForItsPose) {
    seconds(1.5);
    plat::Trace::get().clearCaptured();
    const Rect box = screen->character->getBoundingBox();
    ASSERT_GT(box.size.width, 0);
    const Vec2 centre(box.getMidX(), box.getMidY());
    tap(squeezed(centre.x), centre.y);
    EXPECT_EQ(plays("pose.mp3").size(), 1u);
    ASSERT_NE(screen->character->getCurrent(1), nullptr);
    EXPECT_EQ(screen->character->getCurrent(1)->getAnimation()->getName(), "Pose");
    seconds(0.5);
    tap(squeezed(centre.x), centre.y);
    EXPECT_EQ(plays("pose.mp3").size(), 1u);  // still busy
    // About 1.7 s after the accepted tap the pose is over. The tap at 0.5 s fell inside it and was
    // dropped, not queued, so the count goes from 1 to 2.
    seconds(1.2);
    tap(squeezed(centre.x), centre.y);
    EXPECT_EQ(plays("pose.mp3").size(), 2u);
}

TEST_F(TitleTest, IdleAnimationsKeepTheCharacterBusy) {
    seconds(10);
    EXPECT_NE(screen->character->getCurrent(1), nullptr);
}

TEST_F(TitleTest, BackKeyOnlyCallsTheHost) {
    seconds(1.1);
    plat::Trace::get().clearCaptured();
    back();
    // Longer than the 1.4 s that Play needs to reach its next scene, so a scene change started by
    // the key with the same timing would show up here.
    seconds(1.5);
    EXPECT_EQ(hostCalls("getInstance").size(), 1u);
    EXPECT_TRUE(events("scene").empty());
    EXPECT_EQ(runningName(), "MainScreen");
}

}  // namespace

namespace {

TEST_F(TitleTest, DragNodeFollowsTheFingerAndTheEndLogsItsDesignPlace) {
    // The layout aid every screen shares: the drag node moves with the finger
    // in its parent's space, and the touch end logs where it stands.
    auto loggedLines = [this] {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the text, so other
        // log lines that merely contain a vector are left out.
        for (const auto& e : events("log"))
            if (e["text"].rfind("Vec2(", 0) == 0) out.push_back(e["text"]);
        return out;
    };
    GLView* view = Director::getInstance()->getOpenGLView();
    seconds(1.0);
    plat::Trace::get().clearCaptured();
    // No drag node: the end logs the touch point, in the squeezed screen's space.
    tap(squeezed(872), 450);
    EXPECT_EQ(loggedLines(), (std::vector<std::string>{"Vec2(POSX*872,POSY*450)"}));

    plat::Trace::get().clearCaptured();
    screen->dragNode = screen->shareButton;
    // Queued touches measure y from the top of the window, while tap() takes it from the bottom,
    // hence 768 - y. The touch begins far from the share button, so the node is moved without
    // being hit first.
    view->queueTouchBegin(0, squeezed(872), 768 - 450);
    frames(1);
    view->queueTouchMove(0, squeezed(997), 768 - 200);
    frames(1);
    // Design x 997 goes out as window x 900 and must come back as 997. The half unit allows for
    // rounding on the way.
    EXPECT_NEAR(screen->shareButton->getPositionX(), 997, 0.5);
    EXPECT_NEAR(screen->shareButton->getPositionY(), 200, 0.5);
    view->queueTouchEnd(0, squeezed(997), 768 - 200);
    frames(1);
    EXPECT_EQ(loggedLines(), (std::vector<std::string>{"Vec2(POSX*997,POSY*200)"}));
}

}  // namespace
