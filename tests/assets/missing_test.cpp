// Plays every level script of tests/levels/ in the simulator on the generated
// asset pack and fails on any `missing` event: each file the code names must
// be in the pack's manifest.
#include <gtest/gtest.h>

#include "TraceText.h"
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
extern char** environ;

namespace {

using tracetext::env;

int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(AssetPack, EveryLevelScriptRunsWithoutMissingFiles) {
    const std::string binary = env("MW_BINARY"), source = env("MW_SOURCE"), assets = env("MW_ASSETS");
    ASSERT_FALSE(binary.empty() || source.empty() || assets.empty());
    ASSERT_TRUE(fs::exists(binary)) << binary;
    std::vector<fs::path> scripts;
    for (auto& e : fs::directory_iterator(fs::path(source) / "tests/levels"))
        if (e.path().extension() == ".txt") scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty());
    fs::path work = fs::temp_directory_path() / ("mw_assets_" + std::to_string(getpid()));
    fs::create_directories(work);
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.filename().string());
        fs::path data = work / script.stem();
        fs::path trace = work / (script.stem().string() + ".jsonl");
        fs::create_directories(data);
        int rc = run({binary, "--headless", "--script", script.string(), "--trace", trace.string(), "--assets",
                      assets, "--data", data.string()});
        EXPECT_EQ(rc, 0) << "the simulator failed on " << script;
        std::ifstream in(trace);
        std::string line;
        std::set<std::string> missing;
        size_t lines = 0;
        while (std::getline(in, line)) {
            ++lines;
            if (line.find("\"ev\":\"missing\"") == std::string::npos) continue;
            size_t p = line.find("\"file\":\"");
            missing.insert(p == std::string::npos ? line : line.substr(p + 8, line.find('"', p + 8) - p - 8));
        }
        EXPECT_GT(lines, 0u);
        for (const auto& m : missing) ADD_FAILURE() << "missing from the asset pack: \"" << m << "\"";
    }
    std::error_code ec;
    fs::remove_all(work, ec);
}
