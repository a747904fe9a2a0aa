/*
 * Reads and writes take two separate routes. Reads turn a name into a full path through
 * fullPathForFilename, which tries the search paths and then the default root. Writes go through
 * resolveWritable into the writable folder, then writeFileAtomically, and are traced once they
 * have succeeded. The three path settings are guarded by one shared mutex, held just long enough
 * to copy or replace them, so disk access happens outside the lock.
 */
#include "base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "base/Log.h"
#include "base/Trace.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

// An empty string stays empty; adding a slash would turn "current folder" into the file system
// root.
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

// stat follows symbolic links, so a link to a file counts; a folder of the same name does not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "a.txt" gives ".", "/a" gives "/" and "/x/y" gives "/x", so the result can always be opened as a
// folder name.
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write may accept fewer bytes than asked, so the loop goes on from where it stopped, and it
// retries when a signal interrupts. Size 0 succeeds without writing.
bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Together with the process id this keeps temporary names apart, so two threads writing the same
// path do not share a temporary file.
std::atomic<unsigned> g_tempCounter{0};

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty()) return false;
    // The temporary file lies beside the target because rename cannot cross file systems.
    std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(g_tempCounter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even after a failed
    // write; its own error counts as a failure too.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the new file is already in place, so failing to sync the folder does not change
    // the result.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

FileUtils* FileUtils::getInstance() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static FileUtils* instance = new FileUtils();
    return instance;
}

// Just chooses the default name. The folder itself is created by setWritablePath or by the first
// write into it.
FileUtils::FileUtils() {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    _writablePath = withSlash((tmp / "maplewhisk-data").string());
}

std::string FileUtils::getWritablePath() const {
    std::shared_lock lock(_mutex);
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    if (path.empty()) return;
    std::string p = path;
    // Made absolute now, so that a later change of the current folder does not move the writable
    // folder.
    if (p[0] != '/') {
        std::error_code ec;
        p = fs::absolute(p, ec).string();
    }
    p = withSlash(p);
    std::error_code ec;
    fs::create_directories(p, ec);
    std::unique_lock lock(_mutex);
    _writablePath = p;
}

// Empty entries are dropped and duplicates kept, unlike in addSearchPath.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> list;
    for (const auto& p : paths)
        if (!p.empty()) list.push_back(withSlash(p));
    std::unique_lock lock(_mutex);
    _searchPaths = std::move(list);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::shared_lock lock(_mutex);
    return _searchPaths;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (path.empty()) return;
    std::string p = withSlash(path);
    std::unique_lock lock(_mutex);
    // Compared with the slash added, so "img" and "img/" are the same entry. An existing entry
    // keeps its place even when front is set.
    for (const auto& s : _searchPaths)
        if (s == p) return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), p);
    else
        _searchPaths.push_back(p);
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    std::unique_lock lock(_mutex);
    _defaultRoot = withSlash(path);
}

std::string FileUtils::getDefaultResourceRootPath() const {
    std::shared_lock lock(_mutex);
    return _defaultRoot;
}

bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : "";
    std::vector<std::string> dirs;
    std::string root;
    {
        // Works on a snapshot, so the file checks below neither hold the lock nor see a list that
        // changes midway.
        std::shared_lock lock(_mutex);
        dirs = _searchPaths;
        root = _defaultRoot;
    }
    dirs.push_back(root);
    for (const auto& d : dirs) {
        // With root "/game/", entry "img/" and name "a.png" the candidate is "/game/img/a.png".
        std::string base = isAbsolutePath(d) ? d : root + d;
        std::string candidate = base + filename;
        if (isRegularFile(candidate)) {
            if (!isAbsolutePath(candidate)) {
                std::error_code ec;
                std::string abs = fs::absolute(candidate, ec).string();
                if (!ec) return abs;
            }
            return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

// Does not use the search paths: a relative path is taken from the current folder.
bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long FileUtils::getFileSize(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    if (full.empty()) return -1;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

// A missing file and an empty one both give an empty vector; getFileSize tells them apart with -1
// and 0.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<uint8_t> out;
    std::string full = fullPathForFilename(filename);
    if (full.empty()) return out;
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    auto data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::resolveWritable(const std::string& path) const {
    if (isAbsolutePath(path)) return path;
    return getWritablePath() + path;
}

std::string FileUtils::relativeToWritablePath(const std::string& fullPath) const {
    std::string w = getWritablePath();
    // The trailing '/' of w makes the prefix test exact: "/data/" does not match "/database/x".
    // The folder itself gives "".
    if (fullPath.size() > w.size() && fullPath.compare(0, w.size(), w) == 0) return fullPath.substr(w.size());
    return "";
}

bool FileUtils::writeDataToFile(const void* data, size_t size, const std::string& fullPath) {
    if (fullPath.empty()) return false;
    std::string path = resolveWritable(fullPath);
    std::string rel = relativeToWritablePath(path);
    // Parent folders are created just inside the writable folder; elsewhere they must exist
    // already or the write fails.
    if (!rel.empty()) {
        std::error_code ec;
        fs::create_directories(parentOf(path), ec);
    }
    if (!writeFileAtomically(path, data, size)) {
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    if (!rel.empty()) Trace::get().event("file").str("name", rel).integer("bytes", static_cast<long long>(size));
    return true;
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) {
    return writeDataToFile(data.data(), data.size(), fullPath);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) {
    return writeDataToFile(text.data(), text.size(), fullPath);
}

void FileUtils::reportWrittenFile(const std::string& fullPath) {
    FileUtils* fu = getInstance();
    std::string path = fu->resolveWritable(fullPath);
    std::string rel = fu->relativeToWritablePath(path);
    if (rel.empty()) return;
    struct stat st;
    // The size is read from disk, so call this after the writer has closed or flushed the file.
    if (::stat(path.c_str(), &st) != 0) return;
    Trace::get().event("file").str("name", rel).integer("bytes", static_cast<long long>(st.st_size));
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(resolveWritable(path), ec);
    // Checks the outcome, because create_directories also returns false when the folder was
    // already there.
    return isDirectoryExist(resolveWritable(path));
}

// Resolves against the writable folder, not the search paths. unlink does not remove folders.
bool FileUtils::removeFile(const std::string& path) { return ::unlink(resolveWritable(path).c_str()) == 0; }

}  // namespace plat
