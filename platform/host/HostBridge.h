// Calls from the game to the host's Java side.
//
//   HostBridge::callStaticVoid("org/example/Bridge", "saveToGallery",
//                              "(Ljava/lang/String;)V", "photo.png");
//
// With a JavaVM (JNI_OnLoad ran) the call goes through JniHelper: the static
// method is looked up, called with converted arguments (bool -> Z, int -> I,
// float -> F, text -> Ljava/lang/String;), local references are released and
// a pending exception is logged and cleared. Without one, the desktop host
// answers: it traces {"ev":"host","class":c,"method":m,"args":[...]}, runs the
// answer the app registered for that class and method (setDesktopAnswer: a
// picture copied into a folder under the writable path, the GL view's
// multi-touch switched), and returns false / 0 / "" for typed calls.
//
// A method that cannot be found (or is named in setMissingMethods) is logged
// and skipped; typed calls then return false / 0 / 0.0f / "". Arguments that
// do not fit the signature are refused the same way (a mismatch would crash
// the virtual machine). callStaticVoid accepts any result type and drops it.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace plat {

using HostArg = std::variant<bool, int, float, std::string>;

inline HostArg hostArg(bool v) { return HostArg(v); }
inline HostArg hostArg(float v) { return HostArg(v); }
inline HostArg hostArg(double v) { return HostArg(static_cast<float>(v)); }
inline HostArg hostArg(const char* v) { return HostArg(std::string(v ? v : "")); }
inline HostArg hostArg(const std::string& v) { return HostArg(v); }
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
inline HostArg hostArg(T v) { return HostArg(static_cast<int>(v)); }

class HostBridge {
public:
    enum class Result { Void, Bool, Int, Float, String };
    struct Value {
        bool found = false;  // the method existed and was called
        bool b = false;
        int i = 0;
        float f = 0;
        std::string s;
    };

    template <class... A>
    static void callStaticVoid(const std::string& classPath, const std::string& method,
                               const std::string& signature, const A&... args) {
        call(Result::Void, classPath, method, signature, {hostArg(args)...});
    }
    template <class... A>
    static bool callStaticBool(const std::string& classPath, const std::string& method,
                               const std::string& signature, const A&... args) {
        return call(Result::Bool, classPath, method, signature, {hostArg(args)...}).b;
    }
    template <class... A>
    static int callStaticInt(const std::string& classPath, const std::string& method,
                             const std::string& signature, const A&... args) {
        return call(Result::Int, classPath, method, signature, {hostArg(args)...}).i;
    }
    template <class... A>
    static float callStaticFloat(const std::string& classPath, const std::string& method,
                                 const std::string& signature, const A&... args) {
        return call(Result::Float, classPath, method, signature, {hostArg(args)...}).f;
    }
    template <class... A>
    static std::string callStaticString(const std::string& classPath, const std::string& method,
                                        const std::string& signature, const A&... args) {
        return call(Result::String, classPath, method, signature, {hostArg(args)...}).s;
    }

    // The one entry behind the typed calls.
    static Value call(Result result, const std::string& classPath, const std::string& method,
                      const std::string& signature, const std::vector<HostArg>& args);

    // ---- the desktop host ------------------------------------------------
    // What the desktop host does for `classPath`.`method` beyond tracing it
    // (replacing an earlier answer; an empty one removes it). Thread-safe.
    using DesktopAnswer = std::function<void(const std::vector<HostArg>& args)>;
    static void setDesktopAnswer(const std::string& classPath, const std::string& method, DesktopAnswer answer);
    // Copies the picture a text first argument names (absolute, or under the
    // writable path) into `folder` under the writable path; a missing one is
    // logged and traced as missing.
    static DesktopAnswer copyPictureInto(const std::string& folder);
    // Switches the GL view's multi-touch on or off.
    static DesktopAnswer switchMultiTouch(bool on);

    // Tests: methods (by name, or "classPath.method") that behave as "not
    // found" on both the desktop host and the virtual machine.
    static void setMissingMethods(const std::set<std::string>& methods);
    // True when calls go to a Java virtual machine.
    static bool hasJavaVM();
};

}  // namespace plat
