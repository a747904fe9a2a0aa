package com.maplewhisk.lib;

import com.maplewhisk.app.Calls;

/** The GL view: the multi-touch switch. */
public final class PlatGLSurfaceView {
    private PlatGLSurfaceView() {}

    public static void multitouchon() { Calls.record("PlatGLSurfaceView.multitouchon"); }
    public static void multitouchoff() { Calls.record("PlatGLSurfaceView.multitouchoff"); }
}
