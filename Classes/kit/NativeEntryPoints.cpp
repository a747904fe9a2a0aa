/*
 * Answers calls that the host makes by name, and keeps what they report for the rest of the
 * program. A mount redirects the file search to the expansion folder and raises a process-wide
 * flag; a banner report sets the two globals. RegisterNativeEntryPoints has to run before the host
 * can reach these functions by name.
 */
#include "NativeEntryPoints.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "plat.h"

using namespace plat;

float ScalePixels = 0.0f;
bool IsScaleWithAnimation = false;

namespace {
// Atomic because the mount entry runs on the calling thread, while the flag may be read from
// another.
std::atomic<bool> g_mounted{false};

#ifndef MW_HOST_KEY_TEXT
// Used only when the build does not define this macro itself.
#define MW_HOST_KEY_TEXT "0000000000000000000000000000000000000000dev0"
#endif
#ifndef MW_HOST_KEY_CODE
#define MW_HOST_KEY_CODE "000"
#endif
}  // namespace

bool getMountFilePath(const char* path) {
    if (!path || !*path) {
        plat::log("getMountFilePath: no mount path given; expansion folder not mounted");
        return false;
    }
    const std::string mount(path);
    if (mount[0] != '/') {
        plat::log("getMountFilePath: mount path is not absolute: %s", mount.c_str());
        return false;
    }
    const std::string folder = mount + "/ZUV";
    std::error_code ec;
    // The error_code form returns false for a path that cannot be examined, where the other form
    // would throw.
    if (!std::filesystem::is_directory(folder, ec)) {
        plat::log("getMountFilePath: no expansion folder at %s", folder.c_str());
        return false;
    }
    FileUtils::getInstance()->setSearchPaths({folder});
    plat::log("getMountFilePath  1: %s", folder.c_str());
    // Set after the search paths, so a thread that sees the flag finds the folder already in use.
    // The stored "isObbLoaded" outlives the process; this flag starts false in each run.
    g_mounted.store(true);
    UserDefault::getInstance()->setBoolForKey("isObbLoaded", true);
    UserDefault::getInstance()->flush();
    plat::log("getMountFilePath : %s", folder.c_str());
    return true;
}

bool MountedInThisProcess() { return g_mounted.load(); }

void ResetMountedInThisProcess() { g_mounted.store(false); }

void ScaleMyView(const std::string& bannerHeight) {
    const char* text = bannerHeight.c_str();
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // "90" gives ScalePixels 91. Text without a leading number, or one too large for long, counts
    // as 0 and gives 1. errno is cleared beforehand because strtol does not reset it on success.
    if (end == text || errno != 0) value = 0;
    ScalePixels = static_cast<float>(value) + 1.0f;
    IsScaleWithAnimation = true;
}

void saveShareCallback() { plat::log("Sharing Done"); }

std::string GetAccessModifier() { return MW_HOST_KEY_TEXT; }

std::string getKeyValue() { return MW_HOST_KEY_CODE; }

void RegisterNativeEntryPoints() {
    // The mount writes only the search paths and the store, both thread-safe.
    HostEntryPoints::registerEntry(
        "getMountFilePath", [](const std::string& arg) { getMountFilePath(arg.c_str()); }, EntryThread::Caller);
    HostEntryPoints::registerEntry("ScaleMyView", [](const std::string& arg) { ScaleMyView(arg); });
    HostEntryPoints::registerEntry("saveShareCallback", [](const std::string&) { saveShareCallback(); });
    HostEntryPoints::registerQuery("GetAccessModifier", [](const std::string&) { return GetAccessModifier(); });
    HostEntryPoints::registerQuery("getKeyValue", [](const std::string&) { return getKeyValue(); });
}
