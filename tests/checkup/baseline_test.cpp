// The health checkup plays as it always has: its play-through, a play with
// a child's mistakes, random taps over it and random taps over its
// ultrasound view give the traces and node trees
// stored in tests/checkup/baseline/, frame for frame (the order of the events
// inside one frame may change) and tree for tree. The stored traces write
// the asset folder the host mounts as @ASSETS@.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SimRun.h"
#include "TraceText.h"

namespace fs = std::filesystem;

namespace {

using Frames = std::map<long, std::vector<std::string>>;

// Trace lines by frame, each frame's lines sorted, the asset folder's path
// written as @ASSETS@.
Frames byFrame(const std::vector<std::string>& lines, const std::string& assets = "") {
    Frames out;
    for (std::string l : lines) {
        if (!assets.empty())
            for (size_t p; (p = l.find(assets)) != std::string::npos;) l.replace(p, assets.size(), "@ASSETS@");
        out[std::atol(tracetext::field(l, "f").c_str())].push_back(l);
    }
    for (auto& [f, ls] : out) std::sort(ls.begin(), ls.end());
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct Play {
    const char* name;    // folder of tests/checkup/baseline/
    const char* script;  // relative to the source tree
    bool treeAtEnd;      // the baseline's "tree-end.json" is the tree after the script
};

class Baseline : public ::testing::TestWithParam<Play> {};

TEST_P(Baseline, TraceAndTreesAreTheStoredOnes) {
    const std::string source = tracetext::env("MW_SOURCE");
    if (source.empty() || tracetext::env("MW_BINARY").empty()) GTEST_SKIP() << "MW_SOURCE and MW_BINARY not set";
    const Play p = GetParam();
    const fs::path stored = fs::path(source) / "tests/checkup/baseline" / p.name;
    simrun::Options o;
    std::vector<std::string> trees;
    for (auto& e : fs::directory_iterator(stored))
        if (e.path().extension() == ".json") trees.push_back(e.path().filename().string());
    std::sort(trees.begin(), trees.end());
    o.keep = trees;
    std::string script = tracetext::readAll(fs::path(source) / p.script);
    if (p.treeAtEnd) script += "\ntree tree-end.json\n";
    const simrun::Result r = simrun::run(script, o);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    const Frames want = byFrame(linesOf(tracetext::readAll(stored / "trace.jsonl"))), got = byFrame(r.trace, o.assets);
    for (const auto& [frame, lines] : want) {
        auto it = got.find(frame);
        const std::vector<std::string> none;
        const std::vector<std::string>& have = it == got.end() ? none : it->second;
        if (have != lines) {
            std::string a, b;
            for (const auto& l : lines) a += "  " + l + "\n";
            for (const auto& l : have) b += "  " + l + "\n";
            FAIL() << "frame " << frame << " differs\nstored:\n" << a << "now:\n" << b;
        }
    }
    for (const auto& [frame, lines] : got)
        if (!want.count(frame)) FAIL() << "frame " << frame << " has new events: " << lines[0];
    for (const auto& t : trees)
        EXPECT_TRUE(r.file(t) == tracetext::readAll(stored / t)) << t << " differs from the stored tree";
}

INSTANTIATE_TEST_SUITE_P(Checkup, Baseline,
                         ::testing::Values(Play{"play", "tests/levels/level00_checkup.txt", true},
                                           Play{"mistakes", "tests/checkup/mistakes.txt", false},
                                           Play{"random_taps", "tests/checkup/random_taps.txt", false},
                                           Play{"random_zoom", "tests/checkup/random_zoom.txt", false}),
                         [](const ::testing::TestParamInfo<Play>& i) { return std::string(i.param.name); });

}  // namespace
