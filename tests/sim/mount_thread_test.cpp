// The host mounts the expansion folder from its own thread while the main
// thread runs frames: the splash screen polls "isObbLoaded" and resolves
// assets through the search paths the mount replaces. Built under
// ThreadSanitizer too (label "thread").
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "plat.h"
#include "host/HostEntryPoints.h"

using namespace plat;
namespace fs = std::filesystem;

TEST(MountThread, HostThreadMountsWhileTheSplashPolls) {
    setLogEcho(false);
    char tmpl[] = "/tmp/mw_mount_XXXXXX";
    std::string root = mkdtemp(tmpl);
    fs::create_directories(root + "/pack/ZUV");
    FileUtils::getInstance()->setWritablePath(root + "/data");
    UserDefault::setFilePath(FileUtils::getInstance()->getWritablePath());
    FileUtils::getInstance()->setDefaultResourceRootPath(root + "/pack");
    Trace::get().setCapture(true);

    Director* director = Director::getInstance();
    GLView* view = GLView::create("Maplewhisk");
    view->setFrameSize(1024, 768);
    director->setOpenGLView(view);
    appStartHook();
    ASSERT_NE(Application::getInstance(), nullptr);
    ASSERT_TRUE(Application::getInstance()->launch());

    std::atomic<int> frames{0};
    std::atomic<bool> hostDone{false};
    std::thread host([&] {
        while (frames.load() < 10) std::this_thread::yield();
        // The real host calls the JNI export on its own thread.
        EXPECT_TRUE(HostEntryPoints::call("getMountFilePath", root + "/pack"));
        for (int i = 0; i < 50; ++i) {
            FileUtils::getInstance()->setSearchPaths({root + "/pack/ZUV"});
            UserDefault::getInstance()->getBoolForKey("isObbLoaded");
        }
        hostDone = true;
    });
    // Frames run until the host thread is done, then one more second; the
    // splash keeps polling however long the host takes.
    int after = 0;
    for (int i = 0; i < 1000000 && after < 60; ++i) {
        director->mainLoop();
        frames.store(i + 1);
        if (hostDone) ++after;
    }
    host.join();

    std::vector<std::string> scenes;
    for (auto& l : Trace::get().captured())
        if (l.find("\"ev\":\"scene\"") != std::string::npos) scenes.push_back(l.substr(l.find("\"name\"")));
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], "\"name\":\"SplashScreen\"}");
    EXPECT_EQ(scenes.back(), "\"name\":\"MainScreen\"}");
    EXPECT_FALSE(UserDefault::getInstance()->getBoolForKey("isObbLoaded"));  // the splash cleared it
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{root + "/pack/ZUV/"});
    Trace::get().setCapture(false);
    std::error_code ec;
    fs::remove_all(root, ec);
}
