/*
 * Keeps settings as text in a map and saves that map as a small XML file. The file is read on
 * first access, and again after the folder changes, by `loadLocked`, which the other members call
 * with `_mutex` held. Getters copy the text out through `lookup` and convert it; setters format a
 * value, store it and trace it. Changes reach the disk only through `flush`. The folder has a
 * separate mutex, which is released before the store's mutex is taken.
 */
#include "base/UserDefault.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Trace.h"

namespace plat {

// File layout:
//   <?xml version="1.0" encoding="UTF-8"?>
//   <userDefaultRoot>
//   <e><k>key</k><v>value</v></e>
//   ...
//   </userDefaultRoot>
// Keys and values are XML-escaped; control characters and the escape
// characters are written as character references, so any byte string
// round-trips. The closing root tag ends the file: a store without it is not
// whole.

namespace {

// `parse` compares header and footer byte for byte, so changing either makes existing stores
// unreadable. Both must stay arrays, because `parse` takes their lengths with `sizeof`.
const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>\n";
const char kFooter[] = "</userDefaultRoot>\n";

// Bytes from 0x80 up count as plain, so UTF-8 text is stored unchanged.
bool plainChar(unsigned char c) {
    return c >= 0x20 && c != 0x7f && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

// Copies each run of plain characters in one go and then replaces the single character that ended
// it: `a<b` becomes `a&lt;b`.
std::string escape(const std::string& s) {
    std::string o;
    o.reserve(s.size() + 16);
    size_t i = 0;
    while (i < s.size()) {
        size_t run = i;
        while (run < s.size() && plainChar(static_cast<unsigned char>(s[run]))) ++run;
        o.append(s, i, run - i);
        if (run == s.size()) break;
        unsigned char c = static_cast<unsigned char>(s[run]);
        switch (c) {
            case '&': o += "&amp;"; break;
            case '<': o += "&lt;"; break;
            case '>': o += "&gt;"; break;
            case '"': o += "&quot;"; break;
            case '\'': o += "&apos;"; break;
            default: {
                char b[8];
                // Reached only by bytes below 0x20 and by 0x7f. A newline becomes `&#10;`, which
                // keeps each entry on one line; the longest form, `&#127;`, fits the buffer with
                // its terminator.
                std::snprintf(b, sizeof b, "&#%u;", c);
                o += b;
            }
        }
        i = run + 1;
    }
    return o;
}

// Decodes the half-open range from `begin` to `end`. On false, `out` may hold the part decoded so
// far, so callers must discard it.
bool unescape(const std::string& s, size_t begin, size_t end, std::string& out) {
    out.clear();
    out.reserve(end - begin);
    size_t i = begin;
    while (i < end) {
        size_t stop = s.find_first_of("&<>", i);
        // The search runs over the whole string and may hit the closing tag beyond `end`, so the
        // result is cut back to the range.
        if (stop == std::string::npos || stop > end) stop = end;
        out.append(s, i, stop - i);
        if (stop == end) break;
        if (s[stop] != '&') return false;  // markup inside a text
        size_t semi = s.find(';', stop);
        if (semi == std::string::npos || semi >= end) return false;
        std::string ent = s.substr(stop + 1, semi - stop - 1);
        if (ent == "amp") out += '&';
        else if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "quot") out += '"';
        else if (ent == "apos") out += '\'';
        else if (ent.size() >= 2 && ent[0] == '#') {
            char* endp = nullptr;
            // Accepts decimal and hexadecimal, so `&#65;` and `&#x41;` both give "A", although
            // `escape` writes decimal only.
            unsigned long v = ent[1] == 'x' ? std::strtoul(ent.c_str() + 2, &endp, 16)
                                            : std::strtoul(ent.c_str() + 1, &endp, 10);
            // A reference stands for one byte, not a Unicode code point, so values above 255 are
            // refused, as is trailing text such as `&#12a;`.
            if (!endp || *endp != '\0' || v > 0xff) return false;
            out += static_cast<char>(v);
        } else {
            return false;
        }
        i = semi + 1;
    }
    return true;
}

// Reads "<tag>text</tag>" at `pos`; advances past it.
bool readElement(const std::string& text, size_t& pos, const char* tag, std::string& value) {
    std::string open = std::string("<") + tag + ">";
    std::string close = std::string("</") + tag + ">";
    if (text.compare(pos, open.size(), open) != 0) return false;
    size_t start = pos + open.size();
    // The first closing tag is the real one, because `escape` leaves no raw `<` inside keys or
    // values. `pos` moves only on success.
    size_t end = text.find(close, start);
    if (end == std::string::npos) return false;
    if (!unescape(text, start, end, value)) return false;
    pos = end + close.size();
    return true;
}

// Callers pass 9 digits for a float and 17 for a double, enough to read back the identical value.
std::string floatText(double v, int digits) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*g", digits, v);
    return b;
}

}  // namespace

// The map is sorted by key, so equal contents give identical bytes. An empty map gives just header
// and footer, which `parse` accepts.
std::string UserDefault::serialize(const std::map<std::string, std::string>& values) {
    std::string o = kHeader;
    for (const auto& [k, v] : values) {
        o += "<e><k>";
        o += escape(k);
        o += "</k><v>";
        o += escape(v);
        o += "</v></e>\n";
    }
    o += kFooter;
    return o;
}

// Strict: whitespace or tags that `serialize` would not write make it fail. On false, `out` may
// already hold some entries.
bool UserDefault::parse(const std::string& text, std::map<std::string, std::string>& out) {
    out.clear();
    size_t headerLen = sizeof kHeader - 1;
    size_t footerLen = sizeof kFooter - 1;
    // Must come first: the sizes are unsigned, so subtracting the footer length from a shorter
    // text would wrap round.
    if (text.size() < headerLen + footerLen) return false;
    if (text.compare(0, headerLen, kHeader) != 0) return false;
    if (text.compare(text.size() - footerLen, footerLen, kFooter) != 0) return false;
    size_t pos = headerLen;
    size_t end = text.size() - footerLen;
    while (pos < end) {
        std::string k, v;
        if (text.compare(pos, 3, "<e>") != 0) return false;
        pos += 3;
        if (!readElement(text, pos, "k", k) || !readElement(text, pos, "v", v)) return false;
        if (text.compare(pos, 5, "</e>\n") != 0) return false;
        pos += 5;
        // If a key appears twice, the later entry wins.
        out[k] = v;
    }
    return pos == end;
}

namespace {
// Guards `g_dir` separately from the store, because `loadLocked` and `flush` call `getFilePath`
// while already holding `_mutex`.
std::mutex g_pathMutex;
std::string g_dir;  // "" = the writable folder
}  // namespace

// Created on first use and never deleted, so the pointer stays valid until the process ends.
UserDefault* UserDefault::getInstance() {
    static UserDefault* instance = new UserDefault();
    return instance;
}

void UserDefault::setFilePath(const std::string& dir) {
    {
        // This lock ends with its block, before the store's mutex is taken below. `loadLocked`
        // takes the two in the opposite order, so holding both here could deadlock.
        std::lock_guard<std::mutex> lock(g_pathMutex);
        g_dir = dir;
        // "saves" becomes "saves/". An empty folder stays empty, since that selects the writable
        // folder.
        if (!g_dir.empty() && g_dir.back() != '/') g_dir += '/';
    }
    UserDefault* u = getInstance();
    std::lock_guard<std::mutex> lock(u->_mutex);
    u->_loaded = false;
    u->_values.clear();
}

std::string UserDefault::getFilePath() {
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(g_pathMutex);
        dir = g_dir;
    }
    if (dir.empty()) dir = FileUtils::getInstance()->getWritablePath();
    // The name is appended directly, so the folder must end in a slash; `setFilePath` ensures that
    // for folders it is given.
    return dir + kFileName;
}

// A writer killed between creating its temporary file and the rename leaves
// the temporary behind; the store itself is intact. Remove such leftovers of
// processes that are gone when the store is first read (a live process, e.g.
// a second program on the same folder, keeps its own).
static void removeStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    // "/a/UserDefault.xml" splits into folder "/a/" and prefix "UserDefault.xml.tmp."; a path
    // without a slash means the current folder.
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp.";
    // With an error code the iterator does not throw, so a missing folder simply ends the loop.
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 sends nothing and only tests whether the process exists; EPERM means it exists
        // but belongs to another user. The test for a positive number comes first because `kill`
        // treats zero and negative values as process groups.
        if (pid > 0 && (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        // A separate error code, so one file that cannot be removed does not stop the loop.
        std::error_code rm;
        fs::remove(it->path(), rm);
    }
}

// The caller must hold `_mutex`. `_loaded` is set before reading, so a failed load is logged once
// and not repeated at each access.
void UserDefault::loadLocked() {
    if (_loaded) return;
    _loaded = true;
    _values.clear();
    std::string path = getFilePath();
    removeStaleTemporaries(path);
    // Opened without blocking and checked before reading: a FIFO in the
    // store's place would block the launch, a link to a device would be
    // read without end. Such a store, one past kMaxStoreBytes and one that
    // cannot be read are damaged: logged, and the game starts empty.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) log("UserDefault: cannot read %s (%s), starting empty", path.c_str(), std::strerror(errno));
        return;  // ENOENT: no store yet
    }
    struct stat st;
    const char* damage = nullptr;
    // Examines the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) damage = "cannot be examined";
    else if (!S_ISREG(st.st_mode)) damage = "is not a regular file";
    else if (st.st_size > kMaxStoreBytes) damage = "is too large";
    if (damage) {
        ::close(fd);
        log("UserDefault: %s %s, starting empty", path.c_str(), damage);
        return;
    }
    std::string text;
    char buf[65536];
    bool readError = false;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data arrived; nothing is lost, so try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = true;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        // The size check before the loop saw only the length at that moment. This one limits
        // memory to the maximum plus at most one buffer.
        if (text.size() > static_cast<size_t>(kMaxStoreBytes)) {  // grew while being read
            readError = true;
            break;
        }
    }
    // Saved before `close`, which may overwrite `errno`.
    const int readErrno = errno;
    ::close(fd);
    // `readError` covers two cases, and the size tells them apart: within the limit a read failed
    // and has an `errno` to report; above it the file grew too large and is logged as invalid
    // below.
    if (readError && text.size() <= static_cast<size_t>(kMaxStoreBytes)) {
        _values.clear();
        log("UserDefault: cannot read %s (%s), starting empty", path.c_str(), std::strerror(readErrno));
        return;
    }
    if (readError || !parse(text, _values)) {
        // `parse` may have stored entries before it failed; dropping them makes a load all or
        // nothing.
        _values.clear();
        log("UserDefault: %s is not a valid store, starting empty", path.c_str());
    }
}

// Copies the value while locked, so getters convert it without holding the mutex. `out` is
// untouched when the key is null or absent.
bool UserDefault::lookup(const char* key, std::string& out) {
    if (!key) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
    auto it = _values.find(key);
    if (it == _values.end()) return false;
    out = it->second;
    return true;
}

bool UserDefault::getBoolForKey(const char* key) { return getBoolForKey(key, false); }
bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string v;
    if (!lookup(key, v)) return defaultValue;
    // Also reads values stored as integers: "2" is true, "0" is false, and text that is no number
    // is false. The default applies only when the key is absent, not when its text fails to
    // convert.
    return v == "true" || (v != "false" && std::atoi(v.c_str()) != 0);
}

int UserDefault::getIntegerForKey(const char* key) { return getIntegerForKey(key, 0); }
int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string v;
    if (!lookup(key, v)) return defaultValue;
    // Lets a stored bool be read as an integer; "false" needs no case because `strtol` gives 0 for
    // it. Conversion stops at the first character that does not fit, so "12.7" gives 12.
    if (v == "true") return 1;
    return static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
}

float UserDefault::getFloatForKey(const char* key) { return getFloatForKey(key, 0.0f); }
float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    std::string v;
    if (!lookup(key, v)) return defaultValue;
    return std::strtof(v.c_str(), nullptr);
}

double UserDefault::getDoubleForKey(const char* key) { return getDoubleForKey(key, 0.0); }
double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    std::string v;
    if (!lookup(key, v)) return defaultValue;
    return std::strtod(v.c_str(), nullptr);
}

std::string UserDefault::getStringForKey(const char* key) { return getStringForKey(key, ""); }
std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string v;
    if (!lookup(key, v)) return defaultValue;
    return v;
}

// Each setter traces under the store's lock, so the trace shows the sets in
// the order they took effect even when two threads write.
void UserDefault::setBoolForKey(const char* key, bool value) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
    _values[key] = value ? "true" : "false";
    // The temporary event is written at the semicolon, while the lock is still held.
    Trace::get().event("store").str("key", key).boolean("value", value);
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
    _values[key] = std::to_string(value);
    Trace::get().event("store").str("key", key).integer("value", value);
}

void UserDefault::setFloatForKey(const char* key, float value) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
    // 0.1f is stored as "0.100000001", while the trace shows it with six digits as 0.1.
    _values[key] = floatText(value, 9);
    Trace::get().event("store").str("key", key).real("value", value);
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
    _values[key] = floatText(value, 17);
    Trace::get().event("store").str("key", key).real("value", value);
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
    _values[key] = value;
    Trace::get().event("store").str("key", key).str("value", value);
}

// A key with an empty value still counts as present.
bool UserDefault::hasKey(const char* key) {
    std::string v;
    return lookup(key, v);
}

// Removes the entry from memory only; the file keeps it until the next `flush`. An absent key is
// no error.
void UserDefault::deleteValueForKey(const char* key) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
    _values.erase(key);
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    // Needed even when nothing was read before: without it, a `flush` as the first call would
    // replace the saved store with an empty one.
    loadLocked();
    std::string text = serialize(_values);
    std::string path = getFilePath();
    // The lock is held throughout the write, so other threads' gets and sets wait and the file
    // matches one moment of the map.
    if (!writeFileAtomically(path, text.data(), text.size())) {
        // The folder may not exist yet on a fresh install.
        FileUtils::getInstance()->createDirectory(path.substr(0, path.find_last_of('/')));
        // One retry after creating the folder; if the cause was something else, this attempt fails
        // too and is reported.
        if (!writeFileAtomically(path, text.data(), text.size())) {
            log("UserDefault: cannot write %s: %s", path.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

}  // namespace plat
