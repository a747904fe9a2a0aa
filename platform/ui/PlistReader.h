// A small value tree read from an XML property list (libplist underneath).
// Particle definitions and dictionaries are read through here only, so the
// rest of the platform never sees libplist's types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class PlistValue {
public:
    enum class Type { NONE, DICT, ARRAY, STRING, INTEGER, REAL, BOOL, DATA };

    PlistValue() = default;
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);
    static PlistValue makeData(std::vector<uint8_t> bytes);
    static PlistValue makeDict();
    static PlistValue makeArray();

    Type type() const { return _type; }
    bool isNone() const { return _type == Type::NONE; }
    bool isDict() const { return _type == Type::DICT; }
    bool isArray() const { return _type == Type::ARRAY; }
    bool isString() const { return _type == Type::STRING; }
    bool isNumber() const { return _type == Type::INTEGER || _type == Type::REAL; }

    // Scalars with coercion the way hand-written plists need it: numbers
    // written as strings ("0.5") read as numbers, booleans as 0/1, and
    // numbers as their text. A value of another kind gives `fallback`.
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return static_cast<float>(asDouble(fallback)); }
    int64_t asInt(int64_t fallback = 0) const;
    bool asBool(bool fallback = false) const;
    std::string asString(const std::string& fallback = "") const;
    const std::vector<uint8_t>& asData() const { return _data; }

    // Dictionary access, keys in file order; `get` gives null for a missing
    // key or when this is not a dictionary.
    const PlistValue* get(const std::string& key) const;
    bool has(const std::string& key) const { return get(key) != nullptr; }
    double getDouble(const std::string& key, double fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const {
        return static_cast<float>(getDouble(key, fallback));
    }
    int64_t getInt(const std::string& key, int64_t fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    const std::vector<std::pair<std::string, PlistValue>>& entries() const { return _dict; }
    void set(const std::string& key, PlistValue v);

    // Array access.
    const std::vector<PlistValue>& items() const { return _array; }
    size_t size() const { return _type == Type::DICT ? _dict.size() : _array.size(); }
    void append(PlistValue v) { _array.push_back(std::move(v)); }

private:
    Type _type = Type::NONE;
    std::string _string;
    int64_t _int = 0;
    double _real = 0;
    bool _bool = false;
    std::vector<uint8_t> _data;
    std::vector<std::pair<std::string, PlistValue>> _dict;
    std::vector<PlistValue> _array;
};

class PlistReader {
public:
    // Parses an XML plist held in memory. Returns false (and leaves `out`
    // as NONE) for anything that is not a well-formed plist; never throws.
    static bool parse(const uint8_t* data, size_t length, PlistValue& out);
    static bool parse(const std::string& text, PlistValue& out) {
        return parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out);
    }
    // Reads a plist through the file utilities (search paths apply). A
    // missing or unreadable file gives false and a trace `missing` event.
    static bool readFile(const std::string& name, PlistValue& out);

    // Nesting deeper than this is refused before parsing, so a hostile file
    // cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;
    static constexpr size_t kMaxBytes = 64u << 20;
};

}  // namespace plat
