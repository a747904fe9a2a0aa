// Logging with printf formats. Every line also goes to the trace as a "log"
// event. `logAssert` reports a failed internal check; the caller then skips
// the operation instead of aborting.
#pragma once

#include <cstdarg>
#include <string>

namespace plat {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);
void logAssert(const char* message);
// Formats like printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Whether log lines are echoed to stderr (on by default, off for quiet tests).
void setLogEcho(bool on);

}  // namespace plat
