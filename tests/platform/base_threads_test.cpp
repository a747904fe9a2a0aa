// The store and the search paths used from two threads at once, as the host's
// thread does while the main thread runs frames. Built under ThreadSanitizer
// too (label "thread").
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Trace.h"
#include "base/UserDefault.h"

using namespace plat;
namespace fs = std::filesystem;

TEST(Threads, HostThreadMountsWhileTheMainThreadReadsStoreAndFiles) {
    setLogEcho(false);
    char tmpl[] = "/tmp/mw_threads_XXXXXX";
    std::string root = mkdtemp(tmpl);
    root += "/";
    for (const char* d : {"a/ZUV", "b/ZUV", "apk"}) fs::create_directories(root + d);
    std::ofstream(root + "a/ZUV/x.png") << "a";
    std::ofstream(root + "b/ZUV/x.png") << "b";
    std::ofstream(root + "apk/x.png") << "apk";
    auto* fu = FileUtils::getInstance();
    fu->setDefaultResourceRootPath(root + "apk");
    fu->setWritablePath(root + "data");
    UserDefault::setFilePath(root + "data");
    fu->setSearchPaths({root + "a/ZUV"});
    Trace::get().setCapture(true);

    std::atomic<bool> stop{false};
    std::thread host([&] {
        auto* u = UserDefault::getInstance();
        for (int i = 0; i < 300; ++i) {
            fu->setSearchPaths({root + (i % 2 ? "a/ZUV" : "b/ZUV")});
            fu->addSearchPath(root + "b/ZUV", false);
            u->setIntegerForKey("mount", i);
            u->setBoolForKey("isObbLoaded", true);
            u->flush();
            random32();
        }
        stop = true;
    });
    auto* u = UserDefault::getInstance();
    int reads = 0, last = -1, badPaths = 0, wentBack = 0;
    while (!stop || reads < 100) {
        // The asset is always found in one of the mounted folders, never in
        // the fallback root, whatever moment the list is swapped.
        std::string p = fu->fullPathForFilename("x.png");
        badPaths += !(p == root + "a/ZUV/x.png" || p == root + "b/ZUV/x.png");
        int m = u->getIntegerForKey("mount");
        wentBack += m < last;  // a reader never sees the store go back
        last = m;
        if (u->getBoolForKey("isObbLoaded")) u->setBoolForKey("isObbLoaded", false);
        fu->writeStringToFile("frame", "shot.txt");
        randomFloat01();
        ++reads;
    }
    host.join();
    EXPECT_EQ(badPaths, 0);
    EXPECT_EQ(wentBack, 0);
    EXPECT_EQ(u->getIntegerForKey("mount"), 299);
    UserDefault::setFilePath(root + "data");
    EXPECT_EQ(u->getIntegerForKey("mount"), 299);  // the last flush reached the disk whole
    Trace::get().setCapture(false);
    Trace::get().clearCaptured();
    std::error_code ec;
    fs::remove_all(root, ec);
}
