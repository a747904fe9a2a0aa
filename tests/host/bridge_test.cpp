// The host bridge without a virtual machine (the desktop host) and the
// registry of entry points the host calls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "host/HostBridge.h"
#include "host/HostEntryPoints.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// An app's host classes, as the app registers them.
constexpr const char* kAnalytics = "org/example/Analytics";
constexpr const char* kActivity = "org/example/Activity";
constexpr const char* kActivityBase = "org/example/ActivityBase";
constexpr const char* kView = "org/example/View";
constexpr const char* kBridge = "org/example/Bridge";

// Fixture for the bridge tests. The trace, the desktop answers and the missing-method list are
// shared by the whole process, so SetUp starts each test from a known state and TearDown takes
// back what was set; a test may therefore compare exact event counts.
class DesktopHost : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        // The process id keeps test programs running side by side apart. Tests within one process
        // reuse the same folder, so it is emptied before use.
        writable = fs::temp_directory_path() / ("mw_host_" + std::to_string(::getpid()));
        fs::remove_all(writable);
        fs::create_directories(writable);
        FileUtils::getInstance()->setWritablePath(writable.string());
        Trace::get().setCapture(true);
        // Drops lines captured by earlier tests, which would otherwise be counted by events().
        Trace::get().clearCaptured();
        // The desktop answers an app registers for its share, gallery and
        // multi-touch calls.
        HostBridge::setDesktopAnswer(kBridge, "SaveImageAndroidJNI", HostBridge::copyPictureInto("shared"));
        HostBridge::setDesktopAnswer(kBridge, "SaveImageToGallery", HostBridge::copyPictureInto("gallery"));
        HostBridge::setDesktopAnswer(kView, "multitouchon", HostBridge::switchMultiTouch(true));
        HostBridge::setDesktopAnswer(kView, "multitouchoff", HostBridge::switchMultiTouch(false));
    }
    void TearDown() override {
        // A null answer removes the registration. These names must match the ones in SetUp, or an
        // answer stays active for later tests.
        for (const char* m : {"SaveImageAndroidJNI", "SaveImageToGallery"}) HostBridge::setDesktopAnswer(kBridge, m, nullptr);
        for (const char* m : {"multitouchon", "multitouchoff"}) HostBridge::setDesktopAnswer(kView, m, nullptr);
        HostBridge::setMissingMethods({});
        Trace::get().setCapture(false);
        fs::remove_all(writable);
    }
    // Returns the captured lines of one event kind in trace order. Whatever stands before the "ev"
    // field is cut off and the brace put back, so {"n":7,"ev":"host","args":[]} would become
    // {"ev":"host","args":[]} and can be compared as a whole.
    std::vector<std::string> events(const std::string& ev) {
        std::vector<std::string> out;
        for (const auto& l : Trace::get().captured()) {
            auto k = l.find("\"ev\":\"" + ev + "\"");
            if (k != std::string::npos) out.push_back("{" + l.substr(k));
        }
        return out;
    }
    // Searches the raw JSON text of the log events, so a text holding quotes or backslashes has to
    // be given in its escaped form.
    bool logged(const std::string& text) {
        for (const auto& l : events("log"))
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    fs::path writable;
};

}  // namespace

TEST_F(DesktopHost, EveryCallIsTracedWithItsArgumentsAndTypedCallsGiveDefaults) {
    // The defaults checked below hold only without a virtual machine, so the test stops here if
    // there is one.
    ASSERT_FALSE(HostBridge::hasJavaVM());
    HostBridge::callStaticVoid(kAnalytics, "sendScreen", "(Ljava/lang/String;)V", "Maplewhisk : \"Main\"");
    // A void call may name a method that returns an object; it still fits and is traced like the
    // others.
    HostBridge::callStaticVoid(kActivity, "hideMore", "()Lorg/example/Activity;");
    EXPECT_FALSE(HostBridge::callStaticBool("a/B", "flag", "(ZIF)Z", true, -3, 0.5f));
    // Three float edge cases: 0.1f must print in its short form, 16777217 is 2^24 + 1 and rounds
    // to 16777216 as a float, and NaN has no JSON number, so it is traced as null.
    HostBridge::callStaticVoid("a/B", "odd", "(FFF)V", 0.1f, 16777217.0f, std::nanf(""));
    EXPECT_EQ(HostBridge::callStaticInt("a/B", "count", "()I"), 0);
    EXPECT_EQ(HostBridge::callStaticString("a/B", "text", "()Ljava/lang/String;"), "");
    auto host = events("host");
    // Typed calls are traced too: four calls above this pair of typed ones plus count and text
    // make six. The assertion also guards the indexing below.
    ASSERT_EQ(host.size(), 6u);
    EXPECT_EQ(host[0], R"({"ev":"host","class":"org/example/Analytics","method":"sendScreen","args":["Maplewhisk : \"Main\""]})");
    EXPECT_EQ(host[1], R"({"ev":"host","class":"org/example/Activity","method":"hideMore","args":[]})");
    EXPECT_EQ(host[2], R"({"ev":"host","class":"a/B","method":"flag","args":[true,-3,0.5]})");
    EXPECT_EQ(host[3], R"({"ev":"host","class":"a/B","method":"odd","args":[0.1,16777216,null]})");
}

TEST_F(DesktopHost, MissingMethodsAndUnfittingArgumentsAreLoggedAndSkipped) {
    // An entry may be a bare method name or "class.method"; the second form here hides
    // multitouchon of this class, while multitouchoff stays callable.
    HostBridge::setMissingMethods({"showInterstitialAd", "org/example/View.multitouchon"});
    HostBridge::callStaticVoid(kActivityBase, "showInterstitialAd", "()V");
    HostBridge::callStaticVoid(kView, "multitouchon", "()V");
    HostBridge::callStaticVoid(kView, "multitouchoff", "()V");
    // One call that must be refused: its signature, its arguments and the result type the caller
    // asks for.
    struct Bad {
        const char* signature;
        std::vector<HostArg> args;
        HostBridge::Result result;
    };
    // In order: a number for a string, too few arguments, too many, an int wanted from a void
    // method, an int for a long, a signature cut off before its closing parenthesis, and an empty
    // signature.
    std::vector<Bad> bad = {
        {"(Ljava/lang/String;)V", {HostArg(5)}, HostBridge::Result::Void},
        {"(I)V", {}, HostBridge::Result::Void},
        {"()V", {HostArg(true)}, HostBridge::Result::Void},
        {"()V", {}, HostBridge::Result::Int},
        {"(J)V", {HostArg(1)}, HostBridge::Result::Void},
        {"(Ljava/lang/String", {HostArg(std::string("x"))}, HostBridge::Result::Void},
        {"", {}, HostBridge::Result::Void},
    };
    for (const auto& b : bad) {
        HostBridge::Value v = HostBridge::call(b.result, "a/B", "m", b.signature, b.args);
        EXPECT_FALSE(v.found) << b.signature;
    }
    auto host = events("host");
    // Ten calls were made, but refused ones leave no host event, so only multitouchoff remains.
    ASSERT_EQ(host.size(), 1u);
    EXPECT_NE(host[0].find("multitouchoff"), std::string::npos);
    EXPECT_TRUE(logged("Failed to find static method id of org/example/ActivityBase.showInterstitialAd ()V"));
    EXPECT_TRUE(logged("do not fit (Ljava/lang/String;)V"));
}

TEST_F(DesktopHost, SharingAndGallerySavesCopyThePictureUnderTheWritableFolder) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the bridge reads it.
    std::ofstream(writable / "Image_Save.png", std::ios::binary) << "PNG bytes";
    std::ofstream(writable / "Dorvil.png", std::ios::binary) << "photo";
    HostBridge::callStaticVoid(kBridge, "SaveImageAndroidJNI", "(Ljava/lang/String;)V", "Image_Save.png");
    HostBridge::callStaticVoid(kBridge, "SaveImageToGallery", "(Ljava/lang/String;)V", "Dorvil.png");
    // This source file does not exist: the call is still traced, but a "missing" event takes the
    // place of the copy.
    HostBridge::callStaticVoid(kBridge, "SaveImageToGallery", "(Ljava/lang/String;)V", "none.png");
    // A file that cannot be opened reads as an empty string, so a failed copy shows up as a plain
    // mismatch.
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(writable / "shared" / "Image_Save.png"), "PNG bytes");
    EXPECT_EQ(read(writable / "gallery" / "Dorvil.png"), "photo");
    EXPECT_FALSE(fs::exists(writable / "gallery" / "none.png"));
    EXPECT_EQ(events("missing"), std::vector<std::string>{R"({"ev":"missing","file":"none.png"})"});
    auto files = events("file");
    // One "file" event per successful copy, named relative to the writable folder; the failed
    // third call adds none.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0].find("\"name\":\"shared/Image_Save.png\""), std::string::npos);
    EXPECT_EQ(events("host").size(), 3u);
    // Only the registered class and method copy: the same method of another
    // class is traced and nothing more.
    HostBridge::callStaticVoid("a/B", "SaveImageAndroidJNI", "(Ljava/lang/String;)V", "Dorvil.png");
    // Dorvil.png does exist in the writable folder, so its absence here means that no copy was
    // tried.
    EXPECT_FALSE(fs::exists(writable / "shared" / "Dorvil.png"));
    EXPECT_EQ(events("host").size(), 4u);
}

TEST_F(DesktopHost, TheMultiTouchSwitchReachesTheView) {
    GLView* view = GLView::create("bridge test");
    // The bridge call carries no view, so the one under test is made the director's current view
    // first.
    Director::getInstance()->setOpenGLView(view);
    HostBridge::callStaticVoid(kView, "multitouchon", "()V");
    EXPECT_TRUE(view->isMultipleTouchEnabled());
    HostBridge::callStaticVoid(kView, "multitouchoff", "()V");
    EXPECT_FALSE(view->isMultipleTouchEnabled());
    // The director outlives this test, and a later test runs its main loop, so the view is
    // detached again.
    Director::getInstance()->setOpenGLView(nullptr);
}

TEST(HostEntryPoints, MainThreadEntriesWaitForTheFrameCallerThreadEntriesRunAtOnce) {
    setLogEcho(false);
    HostEntryPoints::setMainThreadPoster(nullptr);  // the director's queue
    std::vector<std::string> seen;
    std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id directThread;
    // Without a thread argument an entry belongs to the main thread. The lambda refers to locals
    // of this test, so it must be unregistered before the test returns.
    HostEntryPoints::registerEntry("ScaleMyView", [&](const std::string& a) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        seen.push_back("scale " + a);
    });
    HostEntryPoints::registerEntry("getMountFilePath", [&](const std::string& a) {
        directThread = std::this_thread::get_id();
        seen.push_back("mount " + a);
    }, EntryThread::Caller);
    HostEntryPoints::registerQuery("getKeyValue", [](const std::string&) { return std::string("042"); });
    std::thread host([] {
        // True means that the entry was found; its work is still waiting in the queue at this
        // point.
        EXPECT_TRUE(HostEntryPoints::call("ScaleMyView", "50"));
        EXPECT_TRUE(HostEntryPoints::call("ScaleMyView", "60"));
        EXPECT_TRUE(HostEntryPoints::call("getMountFilePath", "/obb"));
        // The main thread is blocked in join() meanwhile, so a query has to be answered without
        // waiting for a frame.
        EXPECT_EQ(HostEntryPoints::query("getKeyValue"), "042");
    });
    // Joining before seen is read keeps the two threads from touching the vector at once, so it
    // needs no lock.
    host.join();
    // The mount entry was called last but is the only one to have run.
    EXPECT_EQ(seen, std::vector<std::string>{"mount /obb"});
    EXPECT_NE(directThread, mainThread);
    Director::getInstance()->mainLoop();  // queued work runs at the start of the frame
    // Queued calls run in the order they were made, none is merged with another, and their
    // arguments outlive the thread that passed them.
    EXPECT_EQ(seen, (std::vector<std::string>{"mount /obb", "scale 50", "scale 60"}));
    EXPECT_FALSE(HostEntryPoints::call("noSuchEntry", "x"));
    // An unknown query gives an empty string, which the caller cannot tell from an empty answer.
    EXPECT_EQ(HostEntryPoints::query("noSuchQuery"), "");
    HostEntryPoints::unregister("ScaleMyView");
    EXPECT_FALSE(HostEntryPoints::has("ScaleMyView"));
    // A poster of the caller's choosing receives the work instead.
    std::vector<std::function<void()>> posted;
    HostEntryPoints::setMainThreadPoster([&](std::function<void()> t) { posted.push_back(std::move(t)); });
    HostEntryPoints::registerEntry("saveShareCallback", [&](const std::string&) { seen.push_back("shared"); });
    HostEntryPoints::call("saveShareCallback");
    // The work was handed over but not run; it happens when the test invokes it below, with no
    // frame involved.
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(seen.back(), "shared");
    // The poster refers to the local vector, so the director's queue is restored before that
    // vector goes away.
    HostEntryPoints::setMainThreadPoster(nullptr);
    HostEntryPoints::unregister("getMountFilePath");
    HostEntryPoints::unregister("getKeyValue");
    HostEntryPoints::unregister("saveShareCallback");
}
