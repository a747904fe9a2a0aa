package com.maplewhisk.test;

import com.maplewhisk.app.Calls;
import java.util.List;

/** Run by IsolatedLauncher: the bridge finds app classes from a native thread through the remembered loader. */
public final class IsolatedCheck {
    private IsolatedCheck() {}

    public static void main(String[] args) {
        System.load(args[0]);
        NativeProbe.startCapture();
        NativeProbe.callFromNativeThread("before");
        boolean missed = Calls.all().isEmpty() && NativeProbe.trace().contains("class com/maplewhisk/app/GoogleAnalytics not found");
        NativeProbe.rememberLoader();
        NativeProbe.callFromNativeThread("after");
        List<String> calls = Calls.all();
        if (!missed) {
            System.out.println("FAIL: a native thread found the app class without the app's loader: " + calls);
            System.exit(1);
        }
        if (!calls.equals(List.of("GoogleAnalytics.sendScreen(after)"))) {
            System.out.println("FAIL: with the app's loader the native thread reaches the host: " + calls);
            System.exit(1);
        }
        System.out.println("IsolatedCheck: all checks passed");
    }
}
