package com.maplewhisk.test;

/** Native helpers of the test library (not part of the game). */
public final class NativeProbe {
    private NativeProbe() {}

    /** Keeps the trace in memory and silences log echo. */
    public static native void startCapture();
    /** Forgets the trace lines kept so far. */
    public static native void clearTrace();
    /** Whether the start hook made an application delegate. */
    public static native boolean hasApplication();
    /** The trace lines kept so far, one a line. */
    public static native String trace();
    /** Makes the bridge calls the checks below look for; returns what the typed calls gave. */
    public static native String runBridgeCalls();
    /** Calls the host from a thread the virtual machine did not start. */
    public static native void callFromNativeThread(String screen);
    /** Registers stand-in entry points under the host's names. */
    public static native void registerTestEntries();
    /** What the stand-in entry points saw: "name(arg)@main" or "@other". */
    public static native String entryLog();
    /** Runs one frame of the director (queued main-thread work first). */
    public static native void runFrame();
    /** Remembers this class's loader for finding host classes from any thread. */
    public static native void rememberLoader();
    /** Bridge calls with the named methods reported missing. */
    public static native void callWithMissing(String method);
}
