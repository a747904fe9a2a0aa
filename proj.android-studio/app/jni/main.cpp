// Native start file of the Android build: the JNI exports the host's Java
// classes call. JNI_OnLoad keeps the virtual machine for the bridge; the
// renderer's calls drive the engine; the bridge class's calls go to the
// entry points the game registered.
#include <jni.h>

#include "HostEntryPoints.h"
#include "JniHelper.h"
#include "Log.h"

using namespace plat;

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

}  // extern "C"
