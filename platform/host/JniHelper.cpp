/*
 * Connects native threads to the Java virtual machine and looks up classes and methods there.
 * Nearly everything starts at getEnv, which reads the stored machine and attaches the thread if
 * needed, so setJavaVM has to come first. Method lookup goes through getClassID, which tries
 * FindClass and then the class loader remembered by setClassLoaderFrom. Failed lookups clear the
 * pending Java exception before going on, because few JNI calls are allowed while one is pending.
 * Text is converted through UTF-16 in both directions.
 */
#include "host/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <mutex>

#include "base/Log.h"

namespace plat {

namespace {
// Atomic because any thread may read it, including one that is ending and runs detachThread.
std::atomic<JavaVM*> g_vm{nullptr};
// Only getEnv stores a value under this key, and only for threads it attached itself, so threads
// attached elsewhere are not detached here.
pthread_key_t g_detachKey;
pthread_once_t g_keyOnce = PTHREAD_ONCE_INIT;
// Guards the loader and its method ID, which are set and read as a pair.
std::mutex g_loaderMutex;
jobject g_classLoader = nullptr;     // global reference
jmethodID g_loadClass = nullptr;

void detachThread(void*) {
    if (JavaVM* vm = g_vm.load()) vm->DetachCurrentThread();
}
void makeKey() { pthread_key_create(&g_detachKey, detachThread); }

// Must be entered with no exception pending, as it makes JNI calls itself; checkException clears
// first.
std::string describe(JNIEnv* env, jthrowable t) {
    // Throwable.toString() without raising a second exception.
    jclass cls = env->FindClass("java/lang/Object");
    if (!cls) {
        env->ExceptionClear();
        return "?";
    }
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    env->DeleteLocalRef(cls);
    if (!toString) {
        env->ExceptionClear();
        return "?";
    }
    // This runs the exception's own toString override, which may throw in turn.
    auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "?";
    }
    std::string out = JniHelper::jstring2string(s, env);
    if (s) env->DeleteLocalRef(s);
    return out;
}

// Expects a code point up to 0x10FFFF that is not a surrogate. Example: 0x20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
}  // namespace

// The key is created before the machine is published; pthread_once makes repeated calls create it
// only once.
void JniHelper::setJavaVM(JavaVM* vm) {
    pthread_once(&g_keyOnce, makeKey);
    g_vm = vm;
}

JavaVM* JniHelper::getJavaVM() { return g_vm.load(); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint r = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (r == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; any other error is final.
    if (r != JNI_EDETACHED) {
        log("JniHelper: GetEnv failed (%d)", int(r));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("JniHelper: could not attach the thread to the Java VM");
        return nullptr;
    }
    // Detach when the thread ends, so the VM can finish.
    pthread_once(&g_keyOnce, makeKey);
    // The key's destructor runs only for a non-null value, so storing env is what arms the detach
    // at thread end.
    pthread_setspecific(g_detachKey, env);
    return env;
}

void JniHelper::setClassLoaderFrom(jobject object) {
    JNIEnv* env = getEnv();
    if (!env || !object) return;
    jclass classClass = env->FindClass("java/lang/Class");
    // A class object stands for itself; any other object for its class.
    bool isClass = classClass && env->IsInstanceOf(object, classClass);
    // A new local reference is taken so that the clean-up below does not delete the caller's own
    // reference.
    jclass cls = isClass ? static_cast<jclass>(env->NewLocalRef(object)) : env->GetObjectClass(object);
    jmethodID getLoader = classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jobject loader = getLoader ? env->CallObjectMethod(cls, getLoader) : nullptr;
    checkException(env, "getClassLoader");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass = loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    checkException(env, "ClassLoader.loadClass");
    // getClassLoader gives null for classes of the bootstrap loader; an earlier remembered loader
    // then stays in place.
    if (loader && loadClass) {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        if (g_classLoader) env->DeleteGlobalRef(g_classLoader);
        // A local reference would be valid only in this thread and call, so a global one is kept.
        g_classLoader = env->NewGlobalRef(loader);
        g_loadClass = loadClass;
    }
    // Released by hand because a natively attached thread has no returning Java call that would
    // free them.
    for (jobject r : {static_cast<jobject>(cls), static_cast<jobject>(classClass), loader, static_cast<jobject>(loaderClass)})
        if (r) env->DeleteLocalRef(r);
}

// The caller owns the returned local reference.
jclass JniHelper::getClassID(const std::string& classPath, JNIEnv* env) {
    if (!env) env = getEnv();
    if (!env) return nullptr;
    jclass cls = env->FindClass(classPath.c_str());
    if (cls) return cls;
    env->ExceptionClear();
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        loader = g_classLoader;
        loadClass = g_loadClass;
    }
    if (loader && loadClass) {
        // loadClass wants dots where FindClass wants slashes: "org/example/Bridge" becomes
        // "org.example.Bridge".
        std::string dotted = classPath;
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = newStringUTF(dotted, env);
        cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
        env->DeleteLocalRef(name);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            // The return value means nothing once the call has thrown.
            cls = nullptr;
        }
    }
    if (!cls) log("JniHelper: class %s not found", classPath.c_str());
    return cls;
}

// Resets info first, so a failure leaves all its fields null. On success the class reference
// passes to the caller through info.classID.
static bool methodInfo(JniMethodInfo& info, const std::string& classPath, const std::string& methodName,
                       const std::string& signature, bool isStatic) {
    info = JniMethodInfo();
    JNIEnv* env = JniHelper::getEnv();
    if (!env) return false;
    jclass cls = JniHelper::getClassID(classPath, env);
    if (!cls) {
        log("Failed to find %smethod id of %s.%s %s", isStatic ? "static " : "", classPath.c_str(),
            methodName.c_str(), signature.c_str());
        return false;
    }
    jmethodID id = isStatic ? env->GetStaticMethodID(cls, methodName.c_str(), signature.c_str())
                            : env->GetMethodID(cls, methodName.c_str(), signature.c_str());
    if (!id) {
        // A failed ID lookup leaves a NoSuchMethodError pending, which would upset the next JNI
        // call.
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        log("Failed to find %smethod id of %s.%s %s", isStatic ? "static " : "", classPath.c_str(),
            methodName.c_str(), signature.c_str());
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = id;
    return true;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const std::string& classPath,
                                    const std::string& methodName, const std::string& signature) {
    return methodInfo(info, classPath, methodName, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const std::string& classPath, const std::string& methodName,
                              const std::string& signature) {
    return methodInfo(info, classPath, methodName, signature, false);
}

// Reads UTF-16 units, joins surrogate pairs and writes standard UTF-8. A null string gives "".
std::string JniHelper::jstring2string(jstring str, JNIEnv* env) {
    if (!str) return {};
    if (!env) env = getEnv();
    if (!env) return {};
    jsize len = env->GetStringLength(str);
    const jchar* chars = env->GetStringChars(str, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return {};
    }
    std::string out;
    out.reserve(size_t(len));
    for (jsize i = 0; i < len; ++i) {
        uint32_t c = chars[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < len && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
            // increment skips the second half of the pair.
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // lone surrogate
        }
        appendUtf8(out, c);
    }
    // Must pair with GetStringChars, which may have pinned or copied the text.
    env->ReleaseStringChars(str, chars);
    return out;
}

// Decodes the UTF-8 by hand into UTF-16 and never fails on malformed text: bad bytes become
// U+FFFD. Returns null without an environment or when the string cannot be created.
jstring JniHelper::newStringUTF(const std::string& utf8, JNIEnv* env) {
    if (!env) env = getEnv();
    if (!env) return nullptr;
    std::u16string units;
    units.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        unsigned char b = s[i];
        uint32_t c;
        size_t extra;
        // The top bits of the lead byte give the number of continuation bytes: 110 means one, 1110
        // two, 11110 three. A stray continuation byte matches none of them.
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b >> 5) == 6) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b >> 4) == 14) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b >> 3) == 30) {
            c = b & 0x07;
            extra = 3;
        } else {
            units.push_back(0xFFFD);
            ++i;
            continue;
        }
        // i + extra is the index of the last byte needed. With E2 82 alone, 0 + 2 >= 2 marks it
        // bad before the loop can read past the end.
        bool bad = i + extra >= n;  // truncated sequence
        for (size_t k = 1; !bad && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                bad = true;
            else
                c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (bad || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            units.push_back(0xFFFD);
            // Only the lead byte is skipped, so decoding picks up again at the very next byte: E2
            // 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        i += extra + 1;
        if (c >= 0x10000) {
            // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits give D83D and
            // lower ten bits DE00.
            c -= 0x10000;
            units.push_back(char16_t(0xD800 + (c >> 10)));
            units.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(char16_t(c));
        }
    }
    // The length is passed explicitly, so zero characters inside the text are kept.
    jstring r = env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
    if (!r) env->ExceptionClear();
    return r;
}

bool JniHelper::checkException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable t = env->ExceptionOccurred();
    // Cleared before describe, which has to call into Java to get the text.
    env->ExceptionClear();
    std::string what = t ? describe(env, t) : std::string("?");
    if (t) env->DeleteLocalRef(t);
    log("JniHelper: Java exception in %s: %s", context ? context : "?", what.c_str());
    return true;
}

}  // namespace plat
