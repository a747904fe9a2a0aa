// Native helpers the JVM test calls (class com.maplewhisk.test.NativeProbe):
// bridge calls of every kind, a call from a thread of our own, stand-in entry
// points registered under the host's names.
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>

#include "HostClasses.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "core/Application.h"
#include "core/Director.h"
#include "host/HostBridge.h"
#include "host/HostEntryPoints.h"
#include "host/JniHelper.h"

using namespace plat;

namespace {
const char* kProbe = "com/maplewhisk/test/Probe";
// In UTF-8 the accented letter takes two bytes and the emoji four. JNI's modified UTF-8 writes
// such an emoji as a surrogate pair of three bytes each, so this text shows whether strings are
// converted properly in both directions.
const char* kText = "h\xC3\xA9llo \xF0\x9F\x98\x80";  // "héllo" and an emoji outside the BMP
// Guards g_entryLog, since entries may run on the main thread or on whichever thread the host
// calls from.
std::mutex g_logMutex;
std::string g_entryLog;
// Set by registerTestEntries; until then it equals no running thread and record() would tag
// everything "@other".
std::thread::id g_mainThread;

// Appends one space-separated item tagged with the thread it ran on, for example
// "ScaleMyView(50)@main".
void record(const std::string& what) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (!g_entryLog.empty()) g_entryLog += ' ';
    g_entryLog += what + (std::this_thread::get_id() == g_mainThread ? "@main" : "@other");
}
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_maplewhisk_test_NativeProbe_startCapture(JNIEnv*, jclass) {
    setLogEcho(false);
    Trace::get().setCapture(true);
}

JNIEXPORT void JNICALL Java_com_maplewhisk_test_NativeProbe_clearTrace(JNIEnv*, jclass) { Trace::get().clearCaptured(); }

JNIEXPORT jboolean JNICALL Java_com_maplewhisk_test_NativeProbe_hasApplication(JNIEnv*, jclass) {
    return Application::getInstance() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_maplewhisk_test_NativeProbe_trace(JNIEnv* env, jclass) {
    std::string all;
    for (const auto& l : Trace::get().captured()) all += l + "\n";
    return JniHelper::newStringUTF(all, env);
}

// Makes the calls within a single native method and returns the typed results as one line of text.
// The void calls leave their mark in the trace or on the Java side.
JNIEXPORT jstring JNICALL Java_com_maplewhisk_test_NativeProbe_runBridgeCalls(JNIEnv* env, jclass) {
    HostBridge::callStaticVoid(HostClasses::AndroidJNI, "SaveImageAndroidJNI", "(Ljava/lang/String;)V",
                               "Image_Save.png");
    // The same signature is fed a std::string here and a character literal above; both count as a
    // Java string.
    HostBridge::callStaticVoid(HostClasses::AndroidJNI, "SaveImageToGallery", "(Ljava/lang/String;)V",
                               std::string("Dorvil.png"));
    HostBridge::callStaticVoid(HostClasses::GLView, "multitouchon", "()V");
    // An object result is dropped.
    HostBridge::callStaticVoid(HostClasses::Activity, "hideMore", "()Lcom/maplewhisk/app/AppActivity;");
    bool b = HostBridge::callStaticBool(kProbe, "typedBool", "(ZIFLjava/lang/String;)Z", true, 42, 2.5f, kText);
    int i = HostBridge::callStaticInt(kProbe, "typedInt", "()I");
    // A double literal for a float parameter. 1.25 is exact in both types, so rounding cannot blur
    // the result.
    float f = HostBridge::callStaticFloat(kProbe, "typedFloat", "(F)F", 1.25);
    std::string s = HostBridge::callStaticString(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", kText);
    std::string none = HostBridge::callStaticString(kProbe, "nothing", "()Ljava/lang/String;");
    // Not found: logged and skipped.
    HostBridge::callStaticVoid(HostClasses::Activity, "noSuchMethod", "()V");
    // Here the class lookup fails, a different step from the method lookup above.
    HostBridge::callStaticVoid("com/maplewhisk/NoSuchClass", "showMore", "()V");
    // Arguments that do not fit the signature never reach the machine.
    HostBridge::callStaticVoid(HostClasses::AndroidJNI, "SaveImageToGallery", "(Ljava/lang/String;)V", 5);
    // A Java exception is logged and cleared; the next call works.
    HostBridge::callStaticVoid(kProbe, "thrower", "(Ljava/lang/String;)V", "boom");
    // The typed form of the same case: the caller still gets an int, reported as "thrown" in the
    // result.
    int thrown = HostBridge::callStaticInt(kProbe, "throwingInt", "()I");
    // Most JNI calls are not allowed while an exception is pending, so this one depends on the
    // bridge having cleared it.
    HostBridge::callStaticVoid(HostClasses::Analytics, "sendScreen", "(Ljava/lang/String;)V", "after the exception");
    // Many calls inside one native method: every local reference must be
    // released (the checked JNI warns when the frame's capacity is exceeded).
    for (int k = 0; k < 100; ++k) {
        // Local references live until the native method returns, and JNI guarantees room for only
        // 16 by default. A single one leaked per round would pass that well before round 100.
        HostBridge::callStaticString(kProbe, "quiet", "(Ljava/lang/String;I)Ljava/lang/String;", kText, k);
        // The failing path is repeated as well, because it also has to release what it looked up.
        HostBridge::callStaticVoid(HostClasses::Activity, "noSuchMethod", "()V");
    }
    std::string out = format("bool=%s int=%d float=%g string=%s null=%s thrown=%d", b ? "true" : "false", i,
                             double(f), s.c_str(), none.c_str(), thrown);
    return JniHelper::newStringUTF(out, env);
}

JNIEXPORT void JNICALL Java_com_maplewhisk_test_NativeProbe_callFromNativeThread(JNIEnv*, jclass, jstring screen) {
    // A JNI local reference is valid only on the thread that received it, so the text is copied
    // out here and the new thread captures the copy.
    std::string name = JniHelper::jstring2string(screen);
    // A thread started natively is not attached to the virtual machine, and a class lookup from it
    // does not see the application's class loader by default; the bridge has to cope with both.
    std::thread t([name] {
        HostBridge::callStaticVoid(HostClasses::Analytics, "sendScreen", "(Ljava/lang/String;)V", name);
    });
    // Waits, so that the call has finished when Java regains control.
    t.join();
}

JNIEXPORT void JNICALL Java_com_maplewhisk_test_NativeProbe_rememberLoader(JNIEnv*, jclass cls) {
    // The class passed to a static native method is the one declaring it, so its loader can find
    // the application's classes from other threads.
    JniHelper::setClassLoaderFrom(cls);
}

// Hides the method Java names, then tries two calls. With "showMore", for instance, only
// showInterstitialAd goes through.
JNIEXPORT void JNICALL Java_com_maplewhisk_test_NativeProbe_callWithMissing(JNIEnv*, jclass, jstring method) {
    HostBridge::setMissingMethods({JniHelper::jstring2string(method)});
    HostBridge::callStaticVoid(HostClasses::ActivityBase, "showInterstitialAd", "()V");
    HostBridge::callStaticVoid(HostClasses::Activity, "showMore", "()Lcom/maplewhisk/app/AppActivity;");
    // The list is shared by the process; emptying it lets later calls find their methods again.
    HostBridge::setMissingMethods({});
}

JNIEXPORT void JNICALL Java_com_maplewhisk_test_NativeProbe_registerTestEntries(JNIEnv*, jclass) {
    // Must be called on the thread that later runs the frames, since record() compares against
    // this id.
    g_mainThread = std::this_thread::get_id();
    HostEntryPoints::setMainThreadPoster(nullptr);  // the director runs queued work each frame
    // Runs inside the host's call, so it is tagged with the calling thread.
    HostEntryPoints::registerEntry("getMountFilePath", [](const std::string& a) { record("getMountFilePath(" + a + ")"); },
                                   EntryThread::Caller);
    // This entry and the next wait in the director's queue until runFrame.
    HostEntryPoints::registerEntry("ScaleMyView", [](const std::string& a) { record("ScaleMyView(" + a + ")"); });
    HostEntryPoints::registerEntry("saveShareCallback", [](const std::string& a) { record("saveShareCallback(" + a + ")"); });
    // Queries return fixed text and leave nothing in the entry log.
    HostEntryPoints::registerQuery("GetAccessModifier", [](const std::string&) { return std::string("test-access-modifier"); });
    HostEntryPoints::registerQuery("getKeyValue", [](const std::string&) { return std::string("123"); });
}

JNIEXPORT jstring JNICALL Java_com_maplewhisk_test_NativeProbe_entryLog(JNIEnv* env, jclass) {
    // Another thread may be appending while Java asks for the log.
    std::lock_guard<std::mutex> lock(g_logMutex);
    return JniHelper::newStringUTF(g_entryLog, env);
}

JNIEXPORT void JNICALL Java_com_maplewhisk_test_NativeProbe_runFrame(JNIEnv*, jclass) {
    // Runs the queued entries on the calling thread, so they are tagged "@main" only if that
    // thread also registered them.
    Director::getInstance()->mainLoop();
}

}  // extern "C"
