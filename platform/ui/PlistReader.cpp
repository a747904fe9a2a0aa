/*
 * Turns XML property list text into a tree of PlistValue nodes and reads scalars back with lenient
 * conversion. readFile resolves and loads a file and passes the bytes to parse, which checks size
 * and nesting, lets libplist build its own tree, copies that tree through the recursive convert
 * and frees it. A failure at any stage gives false and an empty result, so no partly filled tree
 * reaches the caller.
 */
#include "ui/PlistReader.h"

#include <plist/plist.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "base/Trace.h"

#include "base/FileUtils.h"

namespace plat {

// Each factory sets the type tag and the field that goes with it. set and append do not change the
// tag, so a container has to start from makeDict or makeArray.
PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v._type = Type::STRING;
    v._string = std::move(s);
    return v;
}
PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v;
    v._type = Type::INTEGER;
    v._int = i;
    return v;
}
PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v._type = Type::REAL;
    v._real = d;
    return v;
}
PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v._type = Type::BOOL;
    v._bool = b;
    return v;
}
PlistValue PlistValue::makeData(std::vector<uint8_t> bytes) {
    PlistValue v;
    v._type = Type::DATA;
    v._data = std::move(bytes);
    return v;
}
PlistValue PlistValue::makeDict() {
    PlistValue v;
    v._type = Type::DICT;
    return v;
}
PlistValue PlistValue::makeArray() {
    PlistValue v;
    v._type = Type::ARRAY;
    return v;
}

namespace {

// Reads a number from text the way a hand-edited plist writes it; trailing
// junk after the number is accepted, text without any number is not.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* b = s.c_str();
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(b, &end);
    // strtod skips leading blanks and stops at the first character that does not fit, so "12px"
    // gives 12. When it consumes nothing, as with "abc", end stays at b and out is left untouched.
    if (end == b) return false;
    out = d;
    return true;
}

}  // namespace

double PlistValue::asDouble(double fallback) const {
    switch (_type) {
        case Type::INTEGER: return static_cast<double>(_int);
        case Type::REAL: return _real;
        case Type::BOOL: return _bool ? 1.0 : 0.0;
        case Type::STRING: {
            double d;
            return parseNumber(_string, d) ? d : fallback;
        }
        default: return fallback;
    }
}

int64_t PlistValue::asInt(int64_t fallback) const {
    double d;
    switch (_type) {
        case Type::INTEGER: return _int;
        case Type::BOOL: return _bool ? 1 : 0;
        case Type::REAL: d = _real; break;
        case Type::STRING:
            if (!parseNumber(_string, d)) return fallback;
            break;
        default: return fallback;
    }
    // Out-of-range or NaN values would be undefined to convert.
    if (!(d > -9.2e18 && d < 9.2e18)) return fallback;
    // The cast cuts toward zero: "12.9" gives 12 and -2.7 gives -2. The limits above sit just
    // inside the int64_t range of about 9.22e18, and NaN fails both comparisons, so it takes the
    // fallback.
    return static_cast<int64_t>(d);
}

bool PlistValue::asBool(bool fallback) const {
    switch (_type) {
        case Type::BOOL: return _bool;
        case Type::INTEGER: return _int != 0;
        case Type::REAL: return _real != 0;
        case Type::STRING:
            // The words are matched exactly, so "True" is none of them; it goes on to parseNumber,
            // finds no number and gives the fallback, while "1" gives true and "0" false.
            if (_string == "true" || _string == "YES" || _string == "yes") return true;
            if (_string == "false" || _string == "NO" || _string == "no") return false;
            {
                double d;
                return parseNumber(_string, d) ? d != 0 : fallback;
            }
        default: return fallback;
    }
}

std::string PlistValue::asString(const std::string& fallback) const {
    switch (_type) {
        case Type::STRING: return _string;
        case Type::INTEGER: return std::to_string(_int);
        case Type::REAL: return format("%g", _real);
        case Type::BOOL: return _bool ? "true" : "false";
        default: return fallback;
    }
}

const PlistValue* PlistValue::get(const std::string& key) const {
    if (_type != Type::DICT) return nullptr;
    // Linear search, since the entries are kept in insertion order. The returned pointer refers
    // into _dict, and a later set on this dictionary may move the entries and leave it dangling.
    for (auto& kv : _dict)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

double PlistValue::getDouble(const std::string& key, double fallback) const {
    const PlistValue* v = get(key);
    return v ? v->asDouble(fallback) : fallback;
}
int64_t PlistValue::getInt(const std::string& key, int64_t fallback) const {
    const PlistValue* v = get(key);
    return v ? v->asInt(fallback) : fallback;
}
bool PlistValue::getBool(const std::string& key, bool fallback) const {
    const PlistValue* v = get(key);
    return v ? v->asBool(fallback) : fallback;
}
std::string PlistValue::getString(const std::string& key, const std::string& fallback) const {
    const PlistValue* v = get(key);
    return v ? v->asString(fallback) : fallback;
}

void PlistValue::set(const std::string& key, PlistValue v) {
    if (_type != Type::DICT) return;
    for (auto& kv : _dict)
        if (kv.first == key) {
            // A repeated key replaces the value but keeps the place of its first entry, so the
            // last value wins and no key occurs twice.
            kv.second = std::move(v);
            return;
        }
    _dict.emplace_back(key, std::move(v));
}

namespace {

// Counts the nesting of <dict> and <array> elements without parsing, so that
// deeply nested input is refused before libplist (whose tree walks recurse)
// sees it. Self-closing forms (<dict/>) do not nest.
bool nestingWithin(const uint8_t* data, size_t len, int maxDepth) {
    int depth = 0;
    for (size_t i = 0; i + 1 < len; ++i) {
        if (data[i] != '<') continue;
        size_t j = i + 1;
        bool closing = false;
        if (data[j] == '/') {
            closing = true;
            ++j;
        }
        size_t nameLen = 0;
        if (j + 4 <= len && std::memcmp(data + j, "dict", 4) == 0) nameLen = 4;
        else if (j + 5 <= len && std::memcmp(data + j, "array", 5) == 0) nameLen = 5;
        if (!nameLen) continue;
        size_t k = j + nameLen;
        // Skip attributes and whitespace up to the end of the tag.
        while (k < len && data[k] != '>' && data[k] != '<') ++k;
        bool selfClosing = k < len && data[k] == '>' && k > 0 && data[k - 1] == '/';
        if (closing) {
            // Never drops below zero; otherwise ten stray closing tags would allow ten levels more
            // than maxDepth afterwards.
            if (depth > 0) --depth;
        } else if (!selfClosing) {
            if (++depth > maxDepth) return false;
        }
    }
    return true;
}

bool convert(plist_t node, PlistValue& out, int depth) {
    // The root is at depth 0, so 256 nested containers occupy depths 0 to 255 and a scalar in the
    // innermost one sits at 256, which still passes. The limit here therefore agrees with
    // nestingWithin, which refuses the 257th open container.
    if (!node || depth > PlistReader::kMaxDepth) return false;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            out = PlistValue::makeBool(b != 0);
            return true;
        }
        case PLIST_UINT: {
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // libplist keeps negative integers in two's complement.
            out = PlistValue::makeInteger(static_cast<int64_t>(u));
            return true;
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            out = PlistValue::makeReal(d);
            return true;
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t n = 0;
            // The pointer is into memory of the node, so the text is copied before parse frees the
            // tree.
            const char* p = plist_get_string_ptr(node, &n);
            out = PlistValue::makeString(p ? std::string(p, static_cast<size_t>(n)) : std::string());
            return true;
        }
        case PLIST_DATA: {
            uint64_t n = 0;
            const char* p = plist_get_data_ptr(node, &n);
            std::vector<uint8_t> bytes;
            if (p && n) bytes.assign(reinterpret_cast<const uint8_t*>(p), reinterpret_cast<const uint8_t*>(p) + n);
            out = PlistValue::makeData(std::move(bytes));
            return true;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // Dates have no type of their own in PlistValue: 10 seconds and 500000 microseconds
            // become the real 10.5. Dividing by a double keeps the fraction.
            out = PlistValue::makeReal(sec + usec / 1e6);
            return true;
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            out = PlistValue::makeInteger(static_cast<int64_t>(u));
            return true;
        }
        case PLIST_ARRAY: {
            out = PlistValue::makeArray();
            uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) {
                PlistValue item;
                if (!convert(plist_array_get_item(node, i), item, depth + 1)) return false;
                out.append(std::move(item));
            }
            return true;
        }
        case PLIST_DICT: {
            out = PlistValue::makeDict();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return true;
            bool ok = true;
            for (;;) {
                char* key = nullptr;
                plist_t val = nullptr;
                plist_dict_next_item(node, it, &key, &val);
                // A null value marks the end of the iteration. key is allocated by libplist for
                // the caller, so it is freed on each way out of the loop body.
                if (!val) {
                    std::free(key);
                    break;
                }
                PlistValue item;
                if (!convert(val, item, depth + 1)) {
                    std::free(key);
                    ok = false;
                    break;
                }
                out.set(key ? key : "", std::move(item));
                std::free(key);
            }
            // Both breaks lead here, so the iterator, which the caller has to free, is released on
            // success and failure alike.
            std::free(it);
            return ok;
        }
        default: return false;
    }
}

}  // namespace

bool PlistReader::parse(const uint8_t* data, size_t length, PlistValue& out) {
    out = PlistValue();
    // The size limit also keeps the narrowing to uint32_t below exact: 64 MiB is 67108864.
    if (!data || length == 0 || length > kMaxBytes) return false;
    if (!nestingWithin(data, length, kMaxDepth)) return false;
    plist_t root = nullptr;
    plist_from_xml(reinterpret_cast<const char*>(data), static_cast<uint32_t>(length), &root);
    if (!root) return false;
    PlistValue v;
    bool ok = convert(root, v, 0);
    // Freed before ok is tested, so both outcomes release it; v holds copies only.
    plist_free(root);
    if (!ok) return false;
    out = std::move(v);
    return true;
}

bool PlistReader::readFile(const std::string& name, PlistValue& out) {
    out = PlistValue();
    std::vector<uint8_t> bytes;
    FileUtils* fu = FileUtils::getInstance();
    // An empty name is not looked up; full and bytes stay empty and the call ends in the not-found
    // branch, as does a file with no content.
    std::string full = name.empty() ? std::string() : fu->fullPathForFilename(name);
    if (!full.empty()) bytes = fu->getDataFromFile(full);
    if (bytes.empty()) {
        Trace::get().event("missing").str("file", name);
        log("plist not found: %s", name.c_str());
        return false;
    }
    if (!parse(bytes.data(), bytes.size(), out)) {
        // Both failures record the same event; only the log line tells an absent file from a
        // broken one.
        Trace::get().event("missing").str("file", name);
        log("plist unreadable: %s", name.c_str());
        return false;
    }
    return true;
}

}  // namespace plat
