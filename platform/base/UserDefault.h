// The persistent settings store: typed values under text keys (any text: spaces,
// digits, quotes, markup characters), kept in "UserDefault.xml" in the writable
// folder.
//
// Getters without a default return false, 0, 0.0 and "". Setters change the
// store in memory and trace {"ev":"store","key":k,"value":v} (typed); `flush`
// writes the whole store atomically (temporary file, fsync, rename), so a kill
// at any moment leaves the old or the new store on disk, whole. A file that
// cannot be read as a store is logged and the store starts empty. Every member
// may be called from any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace plat {

class UserDefault {
public:
    static UserDefault* getInstance();
    // The folder the store lives in (default: the writable folder at first
    // use). Changing it drops the values in memory; the store is read from the
    // new folder at the next access.
    static void setFilePath(const std::string& dir);
    static std::string getFilePath();  // full path of the store file
    static constexpr const char* kFileName = "UserDefault.xml";
    // A store larger than this is damaged (the game keeps a few dozen keys).
    static constexpr long long kMaxStoreBytes = 4 * 1024 * 1024;

    bool getBoolForKey(const char* key);
    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    int getIntegerForKey(const char* key, int defaultValue);
    float getFloatForKey(const char* key);
    float getFloatForKey(const char* key, float defaultValue);
    double getDoubleForKey(const char* key);
    double getDoubleForKey(const char* key, double defaultValue);
    std::string getStringForKey(const char* key);
    std::string getStringForKey(const char* key, const std::string& defaultValue);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    // The same with std::string keys (keys built with format()).
    bool getBoolForKey(const std::string& key, bool defaultValue = false) { return getBoolForKey(key.c_str(), defaultValue); }
    int getIntegerForKey(const std::string& key, int defaultValue = 0) { return getIntegerForKey(key.c_str(), defaultValue); }
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) { return getFloatForKey(key.c_str(), defaultValue); }
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) {
        return getDoubleForKey(key.c_str(), defaultValue);
    }
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string()) {
        return getStringForKey(key.c_str(), defaultValue);
    }
    void setBoolForKey(const std::string& key, bool value) { setBoolForKey(key.c_str(), value); }
    void setIntegerForKey(const std::string& key, int value) { setIntegerForKey(key.c_str(), value); }
    void setFloatForKey(const std::string& key, float value) { setFloatForKey(key.c_str(), value); }
    void setDoubleForKey(const std::string& key, double value) { setDoubleForKey(key.c_str(), value); }
    void setStringForKey(const std::string& key, const std::string& value) { setStringForKey(key.c_str(), value); }
    bool hasKey(const std::string& key) { return hasKey(key.c_str()); }
    void deleteValueForKey(const std::string& key) { deleteValueForKey(key.c_str()); }

    bool hasKey(const char* key);
    void deleteValueForKey(const char* key);
    // Writes the store to disk; false when the write failed (logged).
    bool flush();

    // Encoding of the store file, exposed for tests and tools.
    static std::string serialize(const std::map<std::string, std::string>& values);
    // False when `text` is not a whole store file.
    static bool parse(const std::string& text, std::map<std::string, std::string>& out);

private:
    UserDefault() = default;
    void loadLocked();
    bool lookup(const char* key, std::string& out);

    std::mutex _mutex;
    bool _loaded = false;
    std::map<std::string, std::string> _values;
};

}  // namespace plat
