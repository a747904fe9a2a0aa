/*
 * Formats printf-style messages and sends them to stderr and the trace. log and logAssert end in
 * logv, which shares vformat with format.
 */
#include "base/Log.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include "base/Trace.h"

namespace plat {

static std::atomic<bool> g_echo{true};

void setLogEcho(bool on) { g_echo = on; }

// Formats twice: once to measure, once to write. The measuring pass uses a copy because it
// consumes the argument list.
static std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    // One extra byte holds the terminator: "42" needs 3, then shrinks to 2.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    return s;
}

void logv(const char* fmt, va_list args) {
    std::string s = vformat(fmt, args);
    // Switching the echo off leaves the trace event in place.
    if (g_echo) std::fprintf(stderr, "%s\n", s.c_str());
    Trace::get().event("log").str("text", s);
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logv(fmt, args);
    va_end(args);
}

void logAssert(const char* message) { log("Assert failed: %s", message ? message : ""); }

}  // namespace plat
