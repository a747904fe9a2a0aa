// Runs one script case: plays a script (tests/sim/scripts/NAME.txt, or a
// level's play tests/levels/NAME.txt) in the simulator and checks the trace
// against NAME.expect:
//
//   # comment
//   args --no-mount          extra simulator options
//   exit 1                   the expected exit code (default 0)
//   "ev":"scene","name":"X"  a fragment that must appear in a trace line
//                            after the line the previous fragment matched
//   ! "ev":"missing"         a fragment that must appear in no trace line
//   tree "class": "X"        a fragment that must appear in the node tree
//                            of the running scene at the end of the script
//   ! tree "class": "X"      a fragment that must not appear in that tree
//
// Usage: sim_script_case SIMULATOR SCRIPT EXPECT ASSETS
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SimRun.h"

namespace fs = std::filesystem;

static std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s SIMULATOR SCRIPT EXPECT ASSETS\n", argv[0]);
        return 2;
    }
    std::string simulator = fs::absolute(argv[1]).string(), script = fs::absolute(argv[2]).string(),
                expectFile = argv[3], assets = fs::absolute(argv[4]).string();
    std::ifstream ex(expectFile);
    if (!ex) {
        std::fprintf(stderr, "cannot read %s\n", expectFile.c_str());
        return 2;
    }
    std::vector<std::string> ordered, absent, inTree, notInTree;
    simrun::Options opts;
    opts.binary = simulator;
    opts.assets = assets;
    int wantExit = 0;
    for (std::string line; std::getline(ex, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("args ", 0) == 0) opts.args += " " + line.substr(5);
        else if (line.rfind("exit ", 0) == 0) wantExit = std::atoi(line.c_str() + 5);
        else if (line.rfind("tree ", 0) == 0) inTree.push_back(trim(line.substr(5)));
        else if (line.rfind("! tree ", 0) == 0) notInTree.push_back(trim(line.substr(7)));
        else if (line[0] == '!') absent.push_back(trim(line.substr(1)));
        else ordered.push_back(line);
    }
    opts.finalTree = !inTree.empty() || !notInTree.empty();
    const simrun::Result run = simrun::runFile(script, opts);
    const int code = run.exitCode;
    const std::vector<std::string>& trace = run.trace;
    int failures = 0;
    if (code != wantExit) {
        std::fprintf(stderr, "exit code %d, expected %d\n", code, wantExit);
        ++failures;
    }
    size_t at = 0;
    for (const auto& frag : ordered) {
        size_t i = at;
        while (i < trace.size() && trace[i].find(frag) == std::string::npos) ++i;
        if (i == trace.size()) {
            std::fprintf(stderr, "not found after trace line %zu: %s\n", at, frag.c_str());
            ++failures;
            break;
        }
        at = i + 1;
    }
    for (const auto& frag : absent)
        for (size_t i = 0; i < trace.size(); ++i)
            if (trace[i].find(frag) != std::string::npos) {
                std::fprintf(stderr, "unexpected at trace line %zu: %s\n", i + 1, trace[i].c_str());
                ++failures;
                break;
            }
    for (const auto& frag : inTree)
        if (run.tree.find(frag) == std::string::npos) {
            std::fprintf(stderr, "not in the final tree: %s\n", frag.c_str());
            ++failures;
        }
    for (const auto& frag : notInTree)
        if (run.tree.find(frag) != std::string::npos) {
            std::fprintf(stderr, "unexpected in the final tree: %s\n", frag.c_str());
            ++failures;
        }
    if (failures) {
        std::fprintf(stderr, "---- trace (%zu lines) ----\n", trace.size());
        for (const auto& l : trace) std::fprintf(stderr, "%s\n", l.c_str());
        std::fprintf(stderr, "---- output ----\n%s", run.output.c_str());
    }
    return failures ? 1 : 0;
}
