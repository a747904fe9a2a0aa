package com.maplewhisk.app;

import java.util.ArrayList;
import java.util.List;

/** What the stand-in host classes were asked to do, in order. */
public final class Calls {
    private static final List<String> calls = new ArrayList<>();
    private static final List<String> threads = new ArrayList<>();

    private Calls() {}

    public static synchronized void record(String what, Object... args) {
        StringBuilder b = new StringBuilder(what).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) b.append(", ");
            b.append(args[i]);
        }
        calls.add(b.append(')').toString());
        threads.add(Thread.currentThread().getName());
    }

    public static synchronized List<String> all() { return new ArrayList<>(calls); }

    public static synchronized String threadOf(String call) {
        int i = calls.indexOf(call);
        return i < 0 ? null : threads.get(i);
    }

    public static synchronized void clear() {
        calls.clear();
        threads.clear();
    }
}
