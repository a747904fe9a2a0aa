// Native start file of the Android build: the JNI exports the host's Java
// classes call. JNI_OnLoad keeps the virtual machine for the bridge; the
// renderer's first surface runs the start hook and launches the game, its
// frames drive the engine; the bridge class's calls go to the entry points
// the game registered.
#include <jni.h>

#include "host/AndroidGlue.h"
#include "core/Application.h"
#include "host/HostEntryPoints.h"
#include "host/JniHelper.h"
#include "base/Log.h"

using namespace plat;

// The engine's start hook is the game's (it logs one line, registers the
// entry points and creates the application delegate). Weak so that a library
// built without the game still loads and says so.
#pragma weak appStartHook

static void startGame() {
    if (appStartHook)
        appStartHook();
    else
        log("this library has no game: no start hook");
}

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

// ---- com.maplewhisk.app.AndroidJNI ----------------------------------------

JNIEXPORT void JNICALL Java_com_maplewhisk_app_AndroidJNI_getMountFilePath(JNIEnv* env, jclass, jstring path) {
    HostEntryPoints::call("getMountFilePath", JniHelper::jstring2string(path, env));
}

JNIEXPORT void JNICALL Java_com_maplewhisk_app_AndroidJNI_ScaleMyView(JNIEnv* env, jclass, jstring height) {
    HostEntryPoints::call("ScaleMyView", JniHelper::jstring2string(height, env));
}

JNIEXPORT void JNICALL Java_com_maplewhisk_app_AndroidJNI_saveShareCallback(JNIEnv*, jclass) {
    HostEntryPoints::call("saveShareCallback");
}

JNIEXPORT jstring JNICALL Java_com_maplewhisk_app_AndroidJNI_GetAccessModifier(JNIEnv* env, jclass) {
    return JniHelper::newStringUTF(HostEntryPoints::query("GetAccessModifier"), env);
}

// ---- com.maplewhisk.app.AsyncExtractor ------------------------------------

JNIEXPORT jstring JNICALL Java_com_maplewhisk_app_AsyncExtractor_getKeyValue(JNIEnv* env, jclass) {
    return JniHelper::newStringUTF(HostEntryPoints::query("getKeyValue"), env);
}

// ---- com.maplewhisk.lib.PlatRenderer --------------------------------------

JNIEXPORT void JNICALL Java_com_maplewhisk_lib_PlatRenderer_nativeSetWritablePath(JNIEnv* env, jclass, jstring path) {
    AndroidGlue::setWritablePath(JniHelper::jstring2string(path, env));
}

JNIEXPORT void JNICALL Java_com_maplewhisk_lib_PlatRenderer_nativeInit(JNIEnv*, jclass cls, jint w, jint h) {
    // Classes of the host are found from any thread through this loader.
    JniHelper::setClassLoaderFrom(cls);
    AndroidGlue::surfaceCreated(w, h, startGame);
}

JNIEXPORT void JNICALL Java_com_maplewhisk_lib_PlatRenderer_nativeOnSurfaceChanged(JNIEnv*, jclass, jint w, jint h) {
    AndroidGlue::surfaceChanged(w, h);
}

JNIEXPORT void JNICALL Java_com_maplewhisk_lib_PlatRenderer_nativeRender(JNIEnv*, jclass) { AndroidGlue::drawFrame(); }

JNIEXPORT void JNICALL Java_com_maplewhisk_lib_PlatRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    AndroidGlue::touchBegin(id, x, y);
}

JNIEXPORT void JNICALL Java_com_maplewhisk_lib_PlatRenderer_nativeTouchesMove(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    AndroidGlue::touchMove(id, x, y);
}

JNIEXPORT void JNICALL Java_com_maplewhisk_lib_PlatRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    AndroidGlue::touchEnd(id, x, y);
}

JNIEXPORT void JNICALL Java_com_maplewhisk_lib_PlatRenderer_nativeTouchesCancel(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    AndroidGlue::touchCancel(id, x, y);
}

JNIEXPORT jboolean JNICALL Java_com_maplewhisk_lib_PlatRenderer_nativeKeyEvent(JNIEnv*, jclass, jint key, jboolean pressed) {
    return AndroidGlue::keyEvent(key, pressed == JNI_TRUE) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_maplewhisk_lib_PlatRenderer_nativeOnPause(JNIEnv*, jclass) { AndroidGlue::pause(); }

JNIEXPORT void JNICALL Java_com_maplewhisk_lib_PlatRenderer_nativeOnResume(JNIEnv*, jclass) { AndroidGlue::resume(); }

}  // extern "C"
