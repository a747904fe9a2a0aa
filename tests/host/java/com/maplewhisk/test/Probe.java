package com.maplewhisk.test;

import com.maplewhisk.app.Calls;

/** Static methods of every result type for the bridge's typed calls. */
public final class Probe {
    private Probe() {}

    public static boolean typedBool(boolean b, int i, float f, String s) {
        Calls.record("Probe.typedBool", b, i, f, s);
        return true;
    }
    public static int typedInt() { Calls.record("Probe.typedInt"); return 7; }
    public static float typedFloat(float f) { Calls.record("Probe.typedFloat", f); return f * 2; }
    public static String echo(String s) { Calls.record("Probe.echo", s); return "echo:" + s; }
    public static String quiet(String s, int i) { return s + i; }
    public static String nothing() { Calls.record("Probe.nothing"); return null; }
    public static void thrower(String why) {
        Calls.record("Probe.thrower", why);
        throw new IllegalStateException(why);
    }
    public static int throwingInt() {
        Calls.record("Probe.throwingInt");
        throw new UnsupportedOperationException("no int today");
    }
}
