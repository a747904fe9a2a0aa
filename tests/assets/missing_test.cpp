// Plays every level script of tests/levels/ in the simulator on the generated
// asset pack and fails on any `missing` event: each file the code names must
// be in the pack's manifest.
#include <gtest/gtest.h>

#include "SimRun.h"
#include "TraceText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(AssetPack, EveryLevelScriptRunsWithoutMissingFiles) {
    const std::string binary = tracetext::env("MW_BINARY"), source = tracetext::env("MW_SOURCE"),
                      assets = tracetext::env("MW_ASSETS");
    ASSERT_FALSE(binary.empty() || source.empty() || assets.empty());
    ASSERT_TRUE(fs::exists(binary)) << binary;
    std::vector<fs::path> scripts;
    for (auto& e : fs::directory_iterator(fs::path(source) / "tests/levels"))
        if (e.path().extension() == ".txt") scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty());
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.filename().string());
        const simrun::Result r = simrun::runFile(script);
        EXPECT_EQ(r.exitCode, 0) << "the simulator failed on " << script << "\n" << r.output;
        EXPECT_GT(r.trace.size(), 0u);
        std::set<std::string> missing;
        for (const std::string& line : r.events("missing")) {
            const std::string file = tracetext::field(line, "file");
            missing.insert(file.empty() ? line : file);
        }
        for (const auto& m : missing) ADD_FAILURE() << "missing from the asset pack: \"" << m << "\"";
    }
}
