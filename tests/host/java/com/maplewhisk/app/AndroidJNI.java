package com.maplewhisk.app;

/** The bridge class of the host: shares and gallery saves, and the native entry points. */
public final class AndroidJNI {
    private AndroidJNI() {}

    public static native void getMountFilePath(String path);
    public static native void ScaleMyView(String bannerHeight);
    public static native void saveShareCallback();
    public static native String GetAccessModifier();

    public static void SaveImageToGallery(String file) { Calls.record("AndroidJNI.SaveImageToGallery", file); }
    public static void SaveImageAndroidJNI(String file) { Calls.record("AndroidJNI.SaveImageAndroidJNI", file); }
}
