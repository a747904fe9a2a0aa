/*
 * Calls static Java methods by class, name and JNI signature, after checking that the arguments
 * and the wanted result fit that signature. With a Java VM the call goes through JNI; without one
 * it is written to the trace and handed to an answer registered for that method, if there is one.
 * The set of methods to treat as missing and the table of desktop answers are shared state, each
 * behind its own mutex.
 */
#include "host/HostBridge.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "host/JniHelper.h"

namespace plat {

namespace {

std::mutex g_missingMutex;
std::set<std::string> g_missing;

// An entry may be a bare method name, which matches in every class, or the class path and method
// joined by a dot, which matches only there.
bool isMissing(const std::string& classPath, const std::string& method) {
    std::lock_guard<std::mutex> lock(g_missingMutex);
    return g_missing.count(method) || g_missing.count(classPath + "." + method);
}

// One parameter or result type of a JNI signature: 'Z', 'I', 'F', 'S' for
// java/lang/String, 'L' for any other object, 'V', or another primitive.
struct Signature {
    // Stays false until the whole text has been read, so `params` and `result` may be half filled
    // and mean nothing while it is false.
    bool ok = false;
    std::vector<char> params;
    char result = 0;
};

// Reads the one type that starts at `i` and moves `i` past it. For "Ljava/lang/String;I" from 0 it
// gives 'S' and leaves `i` at 18, on the 'I'. After a false return `i` is of no use.
bool readType(const std::string& s, size_t& i, char& kind) {
    if (i >= s.size()) return false;
    char c = s[i];
    if (c == 'L') {
        size_t end = s.find(';', i);
        if (end == std::string::npos) return false;
        kind = s.compare(i, end - i + 1, "Ljava/lang/String;") == 0 ? 'S' : 'L';
        i = end + 1;
        return true;
    }
    if (c == '[') {
        ++i;
        char inner;
        // The element type is read only to step over it; an array of anything counts as an object.
        // argKind never yields 'L', so a signature with an array or object parameter other than
        // String fits no arguments.
        if (!readType(s, i, inner)) return false;
        kind = 'L';
        return true;
    }
    if (std::string("ZBCSIJFDV").find(c) == std::string::npos) return false;
    kind = c == 'S' ? 'H' : c;  // 'H': short, so 'S' stays String
    ++i;
    return true;
}

Signature parseSignature(const std::string& s) {
    Signature sig;
    if (s.empty() || s[0] != '(') return sig;
    size_t i = 1;
    while (i < s.size() && s[i] != ')') {
        char k;
        // readType accepts 'V', but void is valid only as a result.
        if (!readType(s, i, k) || k == 'V') return sig;
        sig.params.push_back(k);
    }
    if (i >= s.size()) return sig;
    ++i;
    if (!readType(s, i, sig.result) || i != s.size()) return sig;
    sig.ok = true;
    return sig;
}

char argKind(const HostArg& a) {
    // The cases follow the order of the alternatives in HostArg, so reordering that variant means
    // changing them too.
    switch (a.index()) {
        case 0: return 'Z';
        case 1: return 'I';
        case 2: return 'F';
        default: return 'S';
    }
}

bool fits(const Signature& sig, HostBridge::Result result, const std::vector<HostArg>& args) {
    if (!sig.ok || sig.params.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (sig.params[i] != argKind(args[i])) return false;
    switch (result) {
        // A void call accepts any result type in the signature; the value the method returns is
        // then dropped.
        case HostBridge::Result::Void: return true;
        case HostBridge::Result::Bool: return sig.result == 'Z';
        case HostBridge::Result::Int: return sig.result == 'I';
        case HostBridge::Result::Float: return sig.result == 'F';
        case HostBridge::Result::String: return sig.result == 'S';
    }
    return false;
}

// The shortest text that reads back as the same float; null when not finite.
std::string floatJson(float f) {
    if (!std::isfinite(f)) return "null";
    std::string t;
    // Nine significant digits are enough for any 32-bit float, so the loop ends with an exact
    // text. 0.1f passes at six digits as 0.1, while a third needs eight, 0.33333334.
    for (int digits = 6; digits <= 9; ++digits) {
        t = format("%.*g", digits, double(f));
        if (std::strtof(t.c_str(), nullptr) == f) break;
    }
    return t;
}

std::string argsJson(const std::vector<HostArg>& args) {
    std::string out = "[";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ",";
        const HostArg& a = args[i];
        if (auto b = std::get_if<bool>(&a)) out += *b ? "true" : "false";
        else if (auto n = std::get_if<int>(&a)) out += std::to_string(*n);
        else if (auto f = std::get_if<float>(&a)) out += floatJson(*f);
        else out += Trace::quote(std::get<std::string>(a));
    }
    return out + "]";
}

// The desktop host's copy of a picture into a folder under the writable path.
void copyPicture(const std::string& name, const std::string& folder) {
    namespace fs = std::filesystem;
    FileUtils* fu = FileUtils::getInstance();
    std::string writable = fu->getWritablePath();
    // A relative name is taken from the writable folder, an absolute one as it stands.
    std::string source = fs::path(name).is_absolute() ? name : writable + name;
    std::error_code ec;
    if (name.empty() || !fs::is_regular_file(source, ec)) {
        log("desktop host: no picture %s to copy into %s", name.c_str(), folder.c_str());
        Trace::get().event("missing").str("file", name);
        return;
    }
    std::string dir = writable + folder + "/";
    // With an error code the call does not throw; a folder that could not be made shows up as the
    // failed write below.
    fs::create_directories(dir, ec);
    std::vector<uint8_t> bytes = fu->getDataFromFile(source);
    // Only the last part of the name is kept, so "shots/a.png" copied into "album" becomes
    // "album/a.png".
    if (!fu->writeDataToFile(bytes, dir + fs::path(name).filename().string()))
        log("desktop host: could not copy %s into %s", name.c_str(), folder.c_str());
}

// The desktop host's answers, by class and method. Made on first use: the
// app may register its answers while static objects are made.
struct DesktopAnswers {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, HostBridge::DesktopAnswer> byMethod;
};
DesktopAnswers& desktopAnswers() {
    static DesktopAnswers answers;
    return answers;
}

HostBridge::Value desktopCall(HostBridge::Result, const std::string& classPath, const std::string& method,
                              const std::vector<HostArg>& args) {
    HostBridge::Value v;
    // Set even when no answer is registered: on the desktop a method counts as found unless it is
    // in the missing set. The other fields keep their defaults.
    v.found = true;
    Trace::get().event("host").str("class", classPath).str("method", method).raw("args", argsJson(args));
    // The answer is copied under the lock and run after it is freed, so it may register answers or
    // make host calls itself without deadlocking.
    HostBridge::DesktopAnswer answer;
    {
        DesktopAnswers& a = desktopAnswers();
        std::lock_guard<std::mutex> lock(a.mutex);
        auto it = a.byMethod.find({classPath, method});
        if (it != a.byMethod.end()) answer = it->second;
    }
    if (answer) answer(args);
    return v;
}

HostBridge::Value jvmCall(HostBridge::Result result, const std::string& classPath, const std::string& method,
                          const std::string& signature, const std::vector<HostArg>& args, char resultKind) {
    HostBridge::Value v;
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, classPath, method, signature)) return v;
    JNIEnv* env = info.env;
    // JNI forbids most calls while an exception is pending, so one left by earlier code is dealt
    // with before the arguments are built.
    JniHelper::checkException(env, "an earlier call");
    std::vector<jvalue> values(args.size());
    std::vector<jobject> locals;
    for (size_t i = 0; i < args.size(); ++i) {
        const HostArg& a = args[i];
        if (auto b = std::get_if<bool>(&a)) values[i].z = *b ? JNI_TRUE : JNI_FALSE;
        else if (auto n = std::get_if<int>(&a)) values[i].i = *n;
        else if (auto f = std::get_if<float>(&a)) values[i].f = *f;
        else {
            jstring s = JniHelper::newStringUTF(std::get<std::string>(a), env);
            values[i].l = s;
            // Kept so that the string can be freed after the call. On a native thread that does
            // not return to Java, local references would otherwise pile up.
            locals.push_back(s);
        }
    }
    const jvalue* argv = values.empty() ? nullptr : values.data();
    jclass cls = info.classID;
    jmethodID id = info.methodID;
    v.found = true;
    // JNI has a separate call for each return type, and it must match the method's real one. The
    // kind therefore comes from the signature, even where the value is not wanted.
    switch (resultKind) {
        case 'V': env->CallStaticVoidMethodA(cls, id, argv); break;
        case 'Z': v.b = env->CallStaticBooleanMethodA(cls, id, argv) == JNI_TRUE; break;
        case 'I': v.i = env->CallStaticIntMethodA(cls, id, argv); break;
        case 'F': v.f = env->CallStaticFloatMethodA(cls, id, argv); break;
        case 'B': env->CallStaticByteMethodA(cls, id, argv); break;
        case 'C': env->CallStaticCharMethodA(cls, id, argv); break;
        case 'H': env->CallStaticShortMethodA(cls, id, argv); break;
        case 'J': env->CallStaticLongMethodA(cls, id, argv); break;
        case 'D': env->CallStaticDoubleMethodA(cls, id, argv); break;
        default: {  // objects: a String result is read, anything else dropped
            jobject o = env->CallStaticObjectMethodA(cls, id, argv);
            // The object is not read while an exception is pending, since that would mean further
            // JNI calls.
            if (o && !env->ExceptionCheck() && resultKind == 'S')
                v.s = JniHelper::jstring2string(static_cast<jstring>(o), env);
            if (o) env->DeleteLocalRef(o);
        }
    }
    if (JniHelper::checkException(env, (classPath + "." + method).c_str())) {
        // A call that threw gives the defaults.
        v = HostBridge::Value();
        v.found = true;
    }
    for (jobject o : locals)
        if (o) env->DeleteLocalRef(o);
    // The class is a local reference too and is freed on each call.
    env->DeleteLocalRef(cls);
    (void)result;
    return v;
}

}  // namespace

HostBridge::Value HostBridge::call(Result result, const std::string& classPath, const std::string& method,
                                   const std::string& signature, const std::vector<HostArg>& args) {
    Signature sig = parseSignature(signature);
    // Checked before the host is chosen, so a call that does not fit its signature is also caught
    // on the desktop.
    if (!fits(sig, result, args)) {
        logAssert(format("HostBridge: %s.%s called with arguments that do not fit %s", classPath.c_str(),
                         method.c_str(), signature.c_str()).c_str());
        return Value();
    }
    // Listed methods behave like a failed lookup on either host, and the call is neither made nor
    // traced.
    if (isMissing(classPath, method)) {
        log("Failed to find static method id of %s.%s %s", classPath.c_str(), method.c_str(), signature.c_str());
        return Value();
    }
    if (JniHelper::getJavaVM()) return jvmCall(result, classPath, method, signature, args, sig.result);
    return desktopCall(result, classPath, method, args);
}

// Replaces an earlier answer for the same method; an empty answer removes it.
void HostBridge::setDesktopAnswer(const std::string& classPath, const std::string& method, DesktopAnswer answer) {
    DesktopAnswers& a = desktopAnswers();
    std::lock_guard<std::mutex> lock(a.mutex);
    if (answer)
        a.byMethod[{classPath, method}] = std::move(answer);
    else
        a.byMethod.erase({classPath, method});
}

HostBridge::DesktopAnswer HostBridge::copyPictureInto(const std::string& folder) {
    // The lambda keeps its own copy of `folder`, because it outlives this call. It does nothing
    // unless the first argument is a string.
    return [folder](const std::vector<HostArg>& args) {
        const std::string* name = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
        if (name) copyPicture(*name, folder);
    };
}

HostBridge::DesktopAnswer HostBridge::switchMultiTouch(bool on) {
    return [on](const std::vector<HostArg>&) {
        // The view is looked up at each call, so the answer can be registered before a view
        // exists.
        if (GLView* view = Director::getInstance()->getOpenGLView()) view->setMultipleTouchEnabled(on);
    };
}

// Replaces the whole set rather than adding to it; an empty set makes every method available
// again.
void HostBridge::setMissingMethods(const std::set<std::string>& methods) {
    std::lock_guard<std::mutex> lock(g_missingMutex);
    g_missing = methods;
}

bool HostBridge::hasJavaVM() { return JniHelper::getJavaVM() != nullptr; }

}  // namespace plat
