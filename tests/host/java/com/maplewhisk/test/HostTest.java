package com.maplewhisk.test;

import com.maplewhisk.app.AndroidJNI;
import com.maplewhisk.app.AsyncExtractor;
import com.maplewhisk.app.Calls;
import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the Android host: loads the native library, calls its entry
 * points and checks the calls the native side makes back.
 * Usage: HostTest <path of the native library>
 */
public final class HostTest {
    private static final List<String> failures = new ArrayList<>();

    private HostTest() {}

    static void check(boolean ok, String what) {
        if (!ok) failures.add(what);
    }

    static void expectCalls(List<String> expected, String what) {
        List<String> got = Calls.all();
        check(got.equals(expected), what + ": expected " + expected + " got " + got);
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        NativeProbe.startCapture();

        bridgeCalls();
        nativeThread();
        missingMethods();
        entryPoints();
        GameFlow.run();

        if (failures.isEmpty()) {
            System.out.println("HostTest: all checks passed");
            return;
        }
        for (String f : failures) System.out.println("FAIL: " + f);
        System.exit(1);
    }

    static void bridgeCalls() {
        Calls.clear();
        String results = NativeProbe.runBridgeCalls();
        expectCalls(List.of(
                "AndroidJNI.SaveImageAndroidJNI(Image_Save.png)",
                "AndroidJNI.SaveImageToGallery(Dorvil.png)",
                "PlatGLSurfaceView.multitouchon()",
                "AppActivity.hideMore()",
                "Probe.typedBool(true, 42, 2.5, h\u00e9llo \ud83d\ude00)",
                "Probe.typedInt()",
                "Probe.typedFloat(1.25)",
                "Probe.echo(h\u00e9llo \ud83d\ude00)",
                "Probe.nothing()",
                "Probe.thrower(boom)",
                "Probe.throwingInt()",
                "GoogleAnalytics.sendScreen(after the exception)"),
                "calls from the native side");
        check(results.equals("bool=true int=7 float=2.5 string=echo:h\u00e9llo \ud83d\ude00 null= thrown=0"),
                "typed results: " + results);
        String trace = NativeProbe.trace();
        check(trace.contains("Java exception in com/maplewhisk/test/Probe.thrower: java.lang.IllegalStateException: boom"),
                "the exception is logged");
        check(trace.contains("Failed to find static method id of com/maplewhisk/app/AppActivity.noSuchMethod ()V"),
                "a missing method is logged");
        check(trace.contains("class com/maplewhisk/NoSuchClass not found"), "a missing class is logged");
        check(trace.contains("do not fit (Ljava/lang/String;)V"), "a wrong argument is refused");
    }

    static void nativeThread() {
        Calls.clear();
        NativeProbe.callFromNativeThread("from a native thread");
        expectCalls(List.of("GoogleAnalytics.sendScreen(from a native thread)"), "call from a native thread");
        String thread = Calls.threadOf("GoogleAnalytics.sendScreen(from a native thread)");
        check(thread != null && !thread.equals(Thread.currentThread().getName()),
                "the native thread is attached as its own thread, got " + thread);
    }

    static void missingMethods() {
        Calls.clear();
        NativeProbe.callWithMissing("showInterstitialAd");
        expectCalls(List.of("AppActivity.showMore()"), "a method made missing is skipped");
        check(NativeProbe.trace().contains("Failed to find static method id of com/maplewhisk/lib/PlatActivity.showInterstitialAd ()V"),
                "the skipped method is logged");
    }

    static void entryPoints() throws Exception {
        NativeProbe.registerTestEntries();
        // The host calls from its own thread.
        Thread host = new Thread(() -> {
            AndroidJNI.getMountFilePath("/mnt/obb/main");
            AndroidJNI.ScaleMyView("50");
            AndroidJNI.saveShareCallback();
        }, "host-thread");
        host.start();
        host.join();
        String before = NativeProbe.entryLog();
        check(before.equals("getMountFilePath(/mnt/obb/main)@other"),
                "only the thread-safe entry runs at once on the host's thread: " + before);
        NativeProbe.runFrame();
        String after = NativeProbe.entryLog();
        check(after.equals("getMountFilePath(/mnt/obb/main)@other ScaleMyView(50)@main saveShareCallback()@main"),
                "queued entries run on the main thread in order: " + after);
        check(AndroidJNI.GetAccessModifier().equals("test-access-modifier"), "GetAccessModifier answers at once");
        check(AsyncExtractor.getKeyValue().equals("123"), "getKeyValue answers at once");
    }
}
