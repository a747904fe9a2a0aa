/*
 * Gets the process ready for the game and starts it. prepareHost() settles the data folder, random
 * seed, trace and asset folder, and has to run before launchGame(), whose start hook and delegate
 * may already use them. launchGame() creates and launches the application and then, if asked,
 * mounts the assets. Failures come back as false with a message in error.
 */
#include "HostStart.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Trace.h"
#include "base/UserDefault.h"
#include "core/Application.h"
#include "host/HostEntryPoints.h"

namespace sim {

namespace fs = std::filesystem;
using namespace plat;

namespace {

std::string programFolder() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink() does not terminate the string; the byte held back in the size above leaves room
    // for the zero.
    if (n <= 0) return ".";
    buf[n] = '\0';
    return fs::path(buf).parent_path().string();
}

}  // namespace

// Works on the text alone and does not follow links: from /home/u, "a/../b/" becomes /home/u/b.
// The root "/" keeps its slash, and on an error the path comes back unchanged.
std::string absolutePath(const std::string& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    if (ec) return p;
    std::string s = a.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool ensureParent(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    // A bare file name such as "run.txt" has no parent part and lies in the current folder, so
    // nothing has to be made.
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    // The answer comes from what is there afterwards and not from ec, so a folder that already
    // existed counts as success.
    return isFolder(parent.string());
}

bool prepareHost(const Options& o, const std::string& dataIn, const std::string& traceIn, std::string& assets,
                 std::string& error) {
    std::string data = absolutePath(dataIn);
    std::error_code ec;
    fs::create_directories(data, ec);
    if (!isFolder(data)) {
        error = "cannot use the data folder " + data + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    auto* files = FileUtils::getInstance();
    files->setWritablePath(data);
    // Must follow setWritablePath(), since the settings file is placed by the path read back here.
    UserDefault::setFilePath(files->getWritablePath());

    // Without a given seed, every run starts from the same default and draws the same numbers. The
    // separate seedGiven lets 0 be a real seed.
    setRandomSeed(o.seedGiven ? o.seed : kDefaultRandomSeed);

    const std::string& trace = traceIn;
    if (!trace.empty() && (!ensureParent(trace) || !Trace::get().open(trace))) {
        error = "cannot write the trace " + trace;
        return false;
    }

    // Assets: the folder the host mounts. Its top level is the default
    // resource root (the files that ship with the app itself); DIR/ZUV is the
    // expansion folder the mount puts in front.
    assets = o.assets;
    // The option comes first, then a non-empty MW_ASSETS, then the assets folder beside the
    // program.
    if (assets.empty()) {
        const char* env = std::getenv("MW_ASSETS");
        assets = env && *env ? env : programFolder() + "/assets";
    }
    assets = absolutePath(assets);
    fs::file_status st = fs::status(assets, ec);
    // A missing folder is let through and only warned about below; any other error, such as denied
    // access, ends the start.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        error = "cannot use the asset folder " + assets + " (" + ec.message() + ")";
        return false;
    }
    if (!fs::is_directory(st))
        std::fprintf(stderr, "maplewhisk: warning: the asset folder %s does not exist\n", assets.c_str());
    files->setDefaultResourceRootPath(assets);
    return true;
}

bool launchGame(const Options& o, const std::string& assets, std::string& error) {
    // The hook only has to construct an Application; launching it is done below.
    appStartHook();
    Application* app = Application::getInstance();
    if (!app) {
        error = "the start hook created no application";
        return false;
    }
    if (!app->launch()) {
        error = "the application failed to launch";
        return false;
    }
    // Comes after the launch because SplashScreen is by then the scene waiting for the mount.
    if (o.mount) mountAssets(assets);
    return true;
}

void mountAssets(const std::string& dirIn) {
    std::string dir = absolutePath(dirIn);
    Trace::get().event("input").str("kind", "mount").str("dir", dir);
    // The game's entry point gets the whole folder and does the rest itself. Only the fallback
    // below adds /ZUV, and the return keeps the two from both running.
    if (HostEntryPoints::has("getMountFilePath")) {
        HostEntryPoints::call("getMountFilePath", dir);
        return;
    }
    // No game entry point: put the expansion folder in front ourselves.
    FileUtils::getInstance()->addSearchPath(dir + "/ZUV", true);
    log("host: mounted %s/ZUV", dir.c_str());
}

}  // namespace sim
