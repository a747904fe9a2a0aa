// The bridge to the Java virtual machine, written against the JDK's jni.h.
// The JavaVM comes from JNI_OnLoad (setJavaVM); getEnv() attaches the calling
// thread when it is not attached yet (and detaches it when the thread ends).
// Static methods are looked up by class path ("org/example/Bridge"),
// name and signature; a method that is not found is logged and the call is
// skipped. After every call a pending Java exception is logged and cleared.
#pragma once

#include <jni.h>

#include <string>

namespace plat {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // local reference: the caller deletes it
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment (attaching it if needed); null without
    // a virtual machine.
    static JNIEnv* getEnv();

    // Remembers the class loader of `object`'s class (of `object` itself when
    // it is a class) so that classes can be found from threads the virtual
    // machine did not start (whose FindClass only sees the system classes).
    static void setClassLoaderFrom(jobject object);
    // A local reference to the class, or null (logged, exception cleared).
    static jclass getClassID(const std::string& classPath, JNIEnv* env = nullptr);

    // Fills `info` and returns true when the static method exists; otherwise
    // logs "Failed to find static method id of <class>.<method> <signature>",
    // clears the Java exception and returns false.
    static bool getStaticMethodInfo(JniMethodInfo& info, const std::string& classPath,
                                    const std::string& methodName, const std::string& signature);
    static bool getMethodInfo(JniMethodInfo& info, const std::string& classPath,
                              const std::string& methodName, const std::string& signature);

    // UTF-8 <-> Java strings (full Unicode, not the modified UTF-8 of the JNI
    // UTF functions).
    static std::string jstring2string(jstring str, JNIEnv* env = nullptr);
    static jstring newStringUTF(const std::string& utf8, JNIEnv* env = nullptr);  // local reference

    // Logs and clears a pending Java exception; true when there was one.
    static bool checkException(JNIEnv* env, const char* context);
};

}  // namespace plat
