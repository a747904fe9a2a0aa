package com.maplewhisk.lib;

/** The GL renderer of the host: drives the native side frame by frame. */
public final class PlatRenderer {
    private PlatRenderer() {}

    public static native void nativeSetWritablePath(String path);
    public static native void nativeInit(int width, int height);
    public static native void nativeOnSurfaceChanged(int width, int height);
    public static native void nativeRender();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesCancel(int id, float x, float y);
    public static native boolean nativeKeyEvent(int keyCode, boolean pressed);
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
