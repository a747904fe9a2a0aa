package com.maplewhisk.test;

import com.maplewhisk.app.AndroidJNI;
import com.maplewhisk.app.AsyncExtractor;
import com.maplewhisk.app.Calls;
import com.maplewhisk.lib.PlatRenderer;
import java.nio.file.Files;
import java.util.List;

/**
 * The game driven as the Android host drives it: the renderer starts it and
 * draws frames, the host mounts the expansion folder from its own thread,
 * pauses and resumes the activity and presses the back key.
 */
final class GameFlow {
    private GameFlow() {}

    static void frames(int n) {
        for (int i = 0; i < n; i++) PlatRenderer.nativeRender();
    }

    static void run() throws Exception {
        String assets = System.getProperty("mw.assets");
        PlatRenderer.nativeSetWritablePath(Files.createTempDirectory("mw_jvm").toString());
        Calls.clear();
        NativeProbe.clearTrace();
        PlatRenderer.nativeInit(1280, 800);
        if (!NativeProbe.hasApplication()) {
            HostTest.check(NativeProbe.trace().contains("no start hook"), "a library without the game says so");
            System.out.println("HostTest: this library has no game; the game flow is skipped");
            return;
        }
        HostTest.check(Calls.all().contains("GoogleAnalytics.setTrackerWithTrackingId(" + System.getProperty("mw.trackingId") + ")"),
                "launch hands the tracking id to analytics: " + Calls.all());
        frames(5);
        HostTest.check(Calls.all().contains("AppActivity.hideMore()"), "the splash hides the cross-promotion button");

        // The expansion folder is mounted from the host's thread while the
        // splash waits.
        Thread host = new Thread(() -> AndroidJNI.getMountFilePath(assets), "obb-mount");
        host.start();
        host.join();
        HostTest.check(NativeProbe.trace().contains("getMountFilePath : " + assets + "/ZUV"),
                "the mount is logged with the folder");
        Calls.clear();
        frames(60);  // 0.5 s later the title screen
        List<String> calls = Calls.all();
        HostTest.check(calls.contains("GoogleAnalytics.sendScreen(Maplewhisk : MainScreen)"),
                "the title screen reports its name: " + calls);
        HostTest.check(calls.contains("AppActivity.mainScreenFalse()") && !calls.contains("AppActivity.mainScreenTrue()"),
                "the title screen first suppresses the home-screen popup: " + calls);
        frames(90);  // 1.2 s after the title opened
        calls = Calls.all();
        HostTest.check(calls.contains("AppActivity.mainScreenTrue()") && calls.contains("AppActivity.showMore()"),
                "1.2 s later the popup and the button are allowed: " + calls);
        HostTest.check(NativeProbe.trace().contains("\"ev\":\"music\",\"op\":\"play\",\"file\":\"main screen.mp3\",\"loop\":true"),
                "the title music starts");

        // The keys the host asks for.
        HostTest.check(AndroidJNI.GetAccessModifier().equals(System.getProperty("mw.keyText")), "GetAccessModifier");
        HostTest.check(AsyncExtractor.getKeyValue().equals(System.getProperty("mw.keyCode")), "getKeyValue");

        // Pause and resume: volumes to 0 and back to 1.
        NativeProbe.clearTrace();
        PlatRenderer.nativeOnPause();
        PlatRenderer.nativeOnResume();
        String trace = NativeProbe.trace();
        int quiet = trace.indexOf("\"ev\":\"volume\",\"kind\":\"music\",\"value\":0.0");
        int loud = trace.indexOf("\"ev\":\"volume\",\"kind\":\"music\",\"value\":1.0");
        HostTest.check(quiet >= 0 && loud > quiet, "music volume 0 in the background and 1 after: " + trace);
        HostTest.check(trace.contains("\"ev\":\"volume\",\"kind\":\"effects\",\"value\":0.0")
                        && trace.contains("\"ev\":\"volume\",\"kind\":\"effects\",\"value\":1.0"),
                "effects volume 0 in the background and 1 after");

        // A tap on Play (653, 325 on the squeezed canvas) opens the level
        // screen; the surface has turned to 1600 x 1000 (origin top left).
        PlatRenderer.nativeOnSurfaceChanged(1600, 1000);
        Calls.clear();
        float x = 653f * 1600 / 1024, y = (768 - 325) * 1000f / 768;
        PlatRenderer.nativeTouchesBegin(7, x, y);
        frames(1);
        PlatRenderer.nativeTouchesEnd(7, x, y);
        frames(40);
        HostTest.check(Calls.all().contains("GoogleAnalytics.sendScreen(Maplewhisk : LevelScreen)"),
                "the tap on Play opens the level screen: " + Calls.all());
        frames(100);
        HostTest.check(Calls.all().contains("PlatActivity.showInterstitialAd()"),
                "the level screen asks for a full-screen ad: " + Calls.all());
        // The back key there returns to the title screen.
        Calls.clear();
        PlatRenderer.nativeKeyEvent(4, true);
        PlatRenderer.nativeKeyEvent(4, false);
        frames(90);
        HostTest.check(Calls.all().contains("GoogleAnalytics.sendScreen(Maplewhisk : MainScreen)"),
                "the back key on the level screen returns to the title: " + Calls.all());
        frames(70);  // the title's back key works after its first second

        // The back key on the title screen asks the host activity for itself.
        Calls.clear();
        HostTest.check(PlatRenderer.nativeKeyEvent(4, true), "the back key is taken");
        HostTest.check(!PlatRenderer.nativeKeyEvent(24, true), "other keys are not");
        PlatRenderer.nativeKeyEvent(4, false);
        frames(2);
        HostTest.check(Calls.all().contains("AppActivity.getInstance()"), "the title back key calls getInstance: " + Calls.all());
    }
}
