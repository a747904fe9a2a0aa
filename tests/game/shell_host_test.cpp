// The host bridge: the expansion-file mount and its validation, the splash
// waiting for a mount made in this process, the banner height, the share
// callback, the key strings and the calls the screens make.
#include <filesystem>

#include "GoogleAnalytics.h"
#include "host/HostEntryPoints.h"
#include "NativeEntryPoints.h"
#include "HostClasses.h"
#include "ShellFixture.h"
#include "SplashScreen.h"
#include "demoClass.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

// Drives the bridge in both directions. Host to game, a test calls an entry point directly or by
// its name through HostEntryPoints, then reads the search paths, UserDefault and the globals. Game
// to host, it calls the screens' helpers and reads the recorded host calls. The mount state, the
// search paths and the list of missing methods outlive a test, so SetUp and TearDown put them
// back.
class HostTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Two separate marks have to be lowered: this one lives in the process, while isObbLoaded
        // is stored and can survive a killed run.
        ResetMountedInThisProcess();
        UserDefault::getInstance()->setBoolForKey("isObbLoaded", false);
        HostBridge::setMissingMethods({});
        // Entry points must be registered before a test can find them by name.
        RegisterNativeEntryPoints();
        // A posted task waits for the director, so a test has to run a frame before it sees the
        // result.
        HostEntryPoints::setMainThreadPoster(
            [](std::function<void()> task) { Director::getInstance()->runOnMainThread(std::move(task)); });
        mount = folder + "/obb";
        // The mount is accepted only with a ZUV folder inside it.
        std::filesystem::create_directories(mount + "/ZUV");
        // Kept to restore the paths later, and to prove that a refused mount left them alone.
        before = FileUtils::getInstance()->getSearchPaths();
        plat::Trace::get().clearCaptured();
    }
    void TearDown() override {
        HostBridge::setMissingMethods({});
        FileUtils::getInstance()->setSearchPaths(before);
        ShellTest::TearDown();
    }
    bool logged(const std::string& part) {
        for (const auto& e : events("log"))
            if (e["text"].find(part) != std::string::npos) return true;
        return false;
    }
    std::string mount;
    std::vector<std::string> before;
};

TEST_F(HostTest, MountPutsTheFolderFirstAndRaisesTheFlag) {
    EXPECT_TRUE(getMountFilePath(mount.c_str()));
    const auto paths = FileUtils::getInstance()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    // Compares only the start of the path, so a trailing separator does not matter.
    EXPECT_EQ(paths[0].rfind(mount + "/ZUV", 0), 0u) << paths[0];
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("isObbLoaded"));
    EXPECT_TRUE(MountedInThisProcess());
    EXPECT_TRUE(logged("getMountFilePath  1: " + mount + "/ZUV"));
    EXPECT_TRUE(logged("getMountFilePath : " + mount + "/ZUV"));
}

TEST_F(HostTest, BadMountPathsChangeNothing) {
    const std::string noZuv = folder + "/empty";
    std::filesystem::create_directories(noZuv);
    // In order: null, empty, a relative path, a real folder without ZUV, and an absolute path that
    // does not exist.
    const char* cases[] = {nullptr, "", "relative/obb", noZuv.c_str(), "/no/such/mount"};
    for (const char* path : cases) {
        // A null pointer cannot be printed as a string, so it gets a text of its own.
        SCOPED_TRACE(path ? path : "(null)");
        EXPECT_FALSE(getMountFilePath(path));
        EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), before);
        EXPECT_FALSE(UserDefault::getInstance()->getBoolForKey("isObbLoaded"));
        EXPECT_FALSE(MountedInThisProcess());
    }
    // A false flag alone could also have been written as false. The empty event list shows the key
    // was not written at all; SetUp's own write was cleared from the trace.
    EXPECT_TRUE(events("store", "key", "isObbLoaded").empty());
    EXPECT_TRUE(logged("getMountFilePath: "));
}

TEST_F(HostTest, MountEntryIsReachableByName) {
    ASSERT_TRUE(HostEntryPoints::has("getMountFilePath"));
    EXPECT_TRUE(HostEntryPoints::call("getMountFilePath", mount));
    EXPECT_TRUE(MountedInThisProcess());
}

TEST_F(HostTest, SplashWaitsForAMountOfThisProcess) {
    // A flag left true by a run that was killed: no assets are mounted yet.
    UserDefault::getInstance()->setBoolForKey("isObbLoaded", true);
    show(SplashScreen::createScene());
    // Far longer than the half second the splash takes after a mount, so a splash that believed
    // the old flag would have left by now.
    seconds(2.0);
    EXPECT_EQ(runningName(), "SplashScreen");

    const double mounted = now();
    HostEntryPoints::call("getMountFilePath", mount);
    // Looks on both sides of the half second: at 0.4 s the splash is still up, at 0.7 s the title
    // runs.
    seconds(0.4);
    EXPECT_EQ(runningName(), "SplashScreen");
    EXPECT_FALSE(UserDefault::getInstance()->getBoolForKey("isObbLoaded"));  // taken and cleared
    seconds(0.3);
    EXPECT_EQ(runningName(), "MainScreen");
    auto scenes = events("scene", "name", "MainScreen");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_NEAR(scenes[0].t() - mounted, 0.5, 0.06);
    EXPECT_TRUE(events("scene", "name", "TransitionRoundFade").empty());  // no transition
}

TEST_F(HostTest, SplashWithoutAMountWaitsForever) {
    show(SplashScreen::createScene());
    // The host call is counted after ten seconds of waiting, so it must not be repeated while the
    // splash waits.
    seconds(10.0);
    EXPECT_EQ(runningName(), "SplashScreen");
    EXPECT_EQ(hostCalls("hideMore").size(), 1u);
}

TEST_F(HostTest, BannerHeightIsStoredPlusOne) {
    // The text is read as a number and one is added: "50" gives 51, and text that is no number
    // counts as 0 and gives 1.
    ScaleMyView("50");
    EXPECT_FLOAT_EQ(ScalePixels, 51.0f);
    EXPECT_TRUE(IsScaleWithAnimation);
    ScaleMyView("not a number");
    EXPECT_FLOAT_EQ(ScalePixels, 1.0f);
    HostEntryPoints::call("ScaleMyView", "7");
    // The call by name is posted to the main thread, so the new height shows after a frame.
    frames(1);
    EXPECT_FLOAT_EQ(ScalePixels, 8.0f);
}

TEST_F(HostTest, ShareCallbackLogsAndKeysAnswerWithoutLogging) {
    saveShareCallback();
    EXPECT_TRUE(logged("Sharing Done"));
    const std::string access = HostEntryPoints::query("GetAccessModifier");
    const std::string code = HostEntryPoints::query("getKeyValue");
    // Checks only the length and the kind of characters, so the test does not hold the strings
    // themselves.
    ASSERT_EQ(access.size(), 44u);
    for (char c : access) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;
    ASSERT_EQ(code.size(), 3u);
    for (char c : code) EXPECT_TRUE(c >= '0' && c <= '9') << c;
    // Goes through the raw captured lines, not just the log events, so the string may not appear
    // in any kind of trace.
    for (const std::string& line : plat::Trace::get().captured()) {
        EXPECT_EQ(line.find(access), std::string::npos);
    }
}

TEST_F(HostTest, ScreensReachTheHostByClassAndMethod) {
    demoClass::ZUVPromotion_ShowHomeScreenPopup(false);
    // The bool argument picks between two host methods, and only the one for false may be called.
    EXPECT_EQ(hostCalls("mainScreenFalse").size(), 1u);
    EXPECT_TRUE(hostCalls("mainScreenTrue").empty());
    demoClass::Open_Share_Sheet();
    auto share = hostCalls("SaveImageAndroidJNI");
    ASSERT_EQ(share.size(), 1u);
    EXPECT_EQ(share[0]["class"], HostClasses::AndroidJNI);
    // Looks in the raw line with the quotes, so the file name must have been passed as a whole
    // string argument.
    EXPECT_NE(share[0].line.find("\"Image_Save.png\""), std::string::npos);
    demoClass::saveToGallry("Dorvil.png");
    EXPECT_EQ(hostCalls("SaveImageToGallery").size(), 1u);
    demoClass::setMultiTouchOn(true);
    EXPECT_EQ(hostCalls("multitouchon").size(), 1u);
    demoClass::ShowFullScreenAd();  // no application of the game here: nothing, and no crash
    demoClass::Initialize_AdmobBanner();
    demoClass::LoadZUVPromotion();
    GoogleAnalytics::sendScreen("Maplewhisk : Test");
    auto screen = hostCalls("sendScreen");
    // One event also shows that the calls before it sent no screen name of their own.
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_EQ(screen[0]["class"], HostClasses::Analytics);
    EXPECT_TRUE(logged("GoogleAnalyticsJni: called"));
}

TEST_F(HostTest, MissingHostMethodsAreLoggedAndSkipped) {
    // Makes the lookup of these names fail. Each call below has to return normally even so.
    HostBridge::setMissingMethods({"sendScreen", "setTrackerWithTrackingId", "hideMore"});
    GoogleAnalytics::sendScreen("Maplewhisk : Test");
    GoogleAnalytics::setTrackerWithTrackingId("UA-00000000-0");
    demoClass::ZUVPromotion_HideMoreButton();
    EXPECT_TRUE(logged("Failed to find static method of sendScreen"));
    EXPECT_TRUE(logged("Failed to find static method of setTrackerWithTrackingId"));
    // A failed lookup must not be recorded as a call.
    EXPECT_TRUE(hostCalls("sendScreen").empty());
}

}  // namespace
