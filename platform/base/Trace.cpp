/*
 * Turns events into JSON lines and sends them to a file, to memory or to both. An `Event` gathers
 * its fields as text in its own `_body` without locking, and its destructor hands the finished
 * body to `write`, which adds the time and frame number. Keys and strings pass through `quote`, so
 * their content cannot break a line. The file handle, captured lines and clock are shared between
 * threads, and each method that touches them takes `_mutex`.
 */
#include "base/Trace.h"

#include <cmath>
#include <cstdio>

namespace plat {

Trace& Trace::get() {
    static Trace t;
    return t;
}

// An empty path counts as success with no file. A failed open returns false and leaves `_file`
// null, so file output stays off. Mode "w" empties an existing file.
bool Trace::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_file) std::fclose(_file);
    _file = nullptr;
    if (path.empty()) return true;
    _file = std::fopen(path.c_str(), "w");
    return _file != nullptr;
}

void Trace::close() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_file) std::fclose(_file);
    _file = nullptr;
}

void Trace::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_file) std::fflush(_file);
}

void Trace::setCapture(bool on) {
    std::lock_guard<std::mutex> lock(_mutex);
    _capture = on;
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on tracing.
std::vector<std::string> Trace::captured() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

void Trace::clearCaptured() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

// Both values change under one lock, so a line cannot pair a new time with an old frame number.
void Trace::setClock(double t, uint64_t frame) {
    std::lock_guard<std::mutex> lock(_mutex);
    _t = t;
    _frame = frame;
}

double Trace::time() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _t;
}

uint64_t Trace::frame() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _frame;
}

// With time 1.5, frame 90 and body `"ev":"sound"` the line is `{"t":1.500,"f":90,"ev":"sound"}`.
// The head ends in a comma, so the body must hold at least one field; the `Event` constructor
// ensures that with `ev`.
void Trace::write(const std::string& body) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_file && !_capture) return;
    char head[64];
    std::snprintf(head, sizeof head, "{\"t\":%.3f,\"f\":%llu,", _t, (unsigned long long)_frame);
    std::string line = head + body + "}";
    if (_file) {
        std::fputs(line.c_str(), _file);
        std::fputc('\n', _file);
    }
    if (_capture) _lines.push_back(std::move(line));
}

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when the
// bytes there are not one (stray continuation bytes, overlong forms,
// surrogates, code points past U+10FFFF, a sequence cut short).
static size_t utf8Sequence(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // The narrowed second-byte ranges do the rejecting: E0 80 would start an overlong form, ED A0
    // a surrogate, and F4 90 a code point above U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) n = 3, lo = 0xA0;
    else if (c == 0xED) n = 3, hi = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) n = 3;
    else if (c == 0xF0) n = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) n = 4, hi = 0x8F;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
    }
    return n;
}

// A JSON string literal of `s`. Every trace line must be valid UTF-8 JSON:
// bytes that are not well-formed UTF-8 (a garbage file name read from a
// damaged pack, say) become U+FFFD, the replacement character.
std::string Trace::quote(const std::string& s) {
    std::string o = "\"";
    for (size_t i = 0; i < s.size();) {
        const size_t n = utf8Sequence(s, i);
        if (n == 0) {
            o += "\xEF\xBF\xBD";
            // Skips one byte only, so valid text after a broken lead byte survives: C3 41 gives
            // U+FFFD and then "A".
            ++i;
            continue;
        }
        if (n > 1) {
            o.append(s, i, n);
            i += n;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(s[i++]);
        switch (c) {
            case '"': o += "\\\""; break;
            case '\\': o += "\\\\"; break;
            case '\n': o += "\\n"; break;
            case '\r': o += "\\r"; break;
            case '\t': o += "\\t"; break;
            default:
                if (c < 0x20) {
                    char b[8];
                    std::snprintf(b, sizeof b, "\\u%04x", c);
                    o += b;
                } else {
                    o += static_cast<char>(c);
                }
        }
    }
    return o + "\"";
}

static std::string numberText(double v, bool forceFraction) {
    if (!std::isfinite(v)) return "null";
    char b[64];
    // Whole numbers below 1e15 print in full: 3 gives "3", or "3.0" with `forceFraction`. Others
    // keep six significant digits, and NaN or infinity becomes null because JSON has no such
    // numbers.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(b, sizeof b, forceFraction ? "%.1f" : "%.0f", v);
    } else {
        std::snprintf(b, sizeof b, "%.6g", v);
    }
    return b;
}

Trace::Event::Event(Trace* t, const char* ev) : _trace(t) { _body = "\"ev\":" + quote(ev); }

// Clearing the source's `_trace` keeps its destructor from writing the event a second time.
Trace::Event::Event(Event&& o) noexcept : _trace(o._trace), _body(std::move(o._body)) { o._trace = nullptr; }

Trace::Event::~Event() {
    if (_trace) _trace->write(_body);
}

// `json` goes in unchecked, so it must already be one valid JSON value.
Trace::Event& Trace::Event::raw(const char* key, const std::string& json) {
    _body += ",";
    _body += quote(key);
    _body += ":";
    _body += json;
    return *this;
}

Trace::Event& Trace::Event::str(const char* key, const std::string& v) { return raw(key, quote(v)); }
Trace::Event& Trace::Event::num(const char* key, double v) { return raw(key, numberText(v, false)); }
Trace::Event& Trace::Event::real(const char* key, double v) { return raw(key, numberText(v, true)); }
Trace::Event& Trace::Event::integer(const char* key, long long v) { return raw(key, std::to_string(v)); }
Trace::Event& Trace::Event::boolean(const char* key, bool v) { return raw(key, v ? "true" : "false"); }
Trace::Event& Trace::Event::strs(const char* key, const std::vector<std::string>& vs) {
    std::string a = "[";
    for (size_t i = 0; i < vs.size(); ++i) {
        if (i) a += ",";
        a += quote(vs[i]);
    }
    return raw(key, a + "]");
}

}  // namespace plat
