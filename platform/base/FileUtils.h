// File access of the platform: the writable folder, the resource search path
// and whole-file reads and writes.
//
// Names are resolved against the search paths in order, then against the
// default resource root, which always stays behind them. Writes are atomic
// (temporary file, fsync, rename): a reader or a crash sees the old file or
// the new one, never a part. Every file written inside the writable folder is
// traced as {"ev":"file","name":<relative to the writable folder>,"bytes":n}.
// All members are safe to call from any thread (the host changes the search
// paths from its own thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <vector>

namespace plat {

// Writes `size` bytes to `path` through a temporary file in the same folder,
// fsync and rename, then syncs the folder. Returns false (and leaves any old
// file untouched) when something fails. Not traced.
bool writeFileAtomically(const std::string& path, const void* data, size_t size);

class FileUtils {
public:
    static FileUtils* getInstance();

    // ---- writable folder -------------------------------------------------
    // Always ends with '/'. Default: a folder under the system's temporary
    // directory. Setting it creates the folder when missing.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // ---- search paths ----------------------------------------------------
    // Each entry is kept with a trailing '/'; a relative entry is taken
    // relative to the default resource root.
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;
    void addSearchPath(const std::string& path, bool front = false);
    // The folder looked in after every search path ("" = the current folder).
    void setDefaultResourceRootPath(const std::string& path);
    std::string getDefaultResourceRootPath() const;

    // Absolute path of the first existing file of that name along the search
    // paths, then the default root; "" when there is none. An absolute name
    // passes through when the file exists.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    bool isAbsolutePath(const std::string& path) const;
    // Size in bytes of the resolved file, -1 when it does not exist.
    long getFileSize(const std::string& filename) const;

    // Whole-file reads of a resolved name; empty when missing or unreadable.
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Atomic writes. A relative path is taken inside the writable folder;
    // missing parent folders inside the writable folder are created.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath);
    bool writeDataToFile(const void* data, size_t size, const std::string& fullPath);
    bool writeStringToFile(const std::string& text, const std::string& fullPath);
    // For writers that write a file themselves (PNG saving): traces the file
    // event for it when it lies inside the writable folder.
    static void reportWrittenFile(const std::string& fullPath);

    bool createDirectory(const std::string& path);
    bool removeFile(const std::string& path);

    // Path of `fullPath` relative to the writable folder, or "" when it does
    // not lie inside it.
    std::string relativeToWritablePath(const std::string& fullPath) const;

private:
    FileUtils();
    std::string resolveWritable(const std::string& path) const;

    mutable std::shared_mutex _mutex;
    std::string _writablePath;
    std::string _defaultRoot;
    std::vector<std::string> _searchPaths;
};

}  // namespace plat
