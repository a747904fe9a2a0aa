// Runs the simulator on a script, as the tests do: in a folder of its own,
// headless, on the asset pack, and gives back the exit code, the trace lines,
// the node tree at the end (when asked) and the program's output.
//
//   if (!simrun::haveSimulator()) GTEST_SKIP() << simrun::kSimulatorUnset;
//   simrun::Result r = simrun::runFile(simrun::levelScript("level00_checkup.txt"), {.finalTree = true});
//   ASSERT_EQ(r.exitCode, 0) << r.output;
//
// Relative paths in the script (`tree tree-cap.json`, `shot a.png`) land in
// the run folder; r.file(name) reads them back before the folder goes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TraceText.h"

namespace simrun {

struct Options {
    // The program and the folder the host mounts ($MW_BINARY, $MW_ASSETS).
    std::string binary = tracetext::env("MW_BINARY");
    std::string assets = tracetext::env("MW_ASSETS");
    // Further options ("--seed 3", "--no-mount").
    std::string args;
    // The writable folder and settings store ("": a fresh one for this run).
    std::string data;
    // --headless (the desktop window otherwise).
    bool headless = true;
    // A `tree` command appended, read back as Result::tree.
    bool finalTree = false;
    // Files of the run folder to read back (Result::files).
    std::vector<std::string> keep;
    // The folder to run in, kept afterwards ("": a fresh temporary folder,
    // removed once read), and the script's file name in it (errors name it).
    std::string workDir;
    std::string scriptName = "script.txt";
    // Replaced in the script's text before it runs (key -> value).
    std::map<std::string, std::string> replace;
};

struct Result {
    int exitCode = -1;
    std::vector<std::string> trace;
    std::string tree;
    std::string output;
    std::map<std::string, std::string> files;

    std::string file(const std::string& name) const {
        auto it = files.find(name);
        return it == files.end() ? "" : it->second;
    }
    // Trace lines whose "ev" is `ev`.
    std::vector<std::string> events(const std::string& ev) const {
        std::vector<std::string> out;
        for (const auto& l : trace)
            if (l.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(l);
        return out;
    }
};

inline Result run(std::string script, const Options& o = {}) {
    namespace fs = std::filesystem;
    static int counter = 0;
    const bool temporary = o.workDir.empty();
    const fs::path work = temporary ? fs::temp_directory_path() / ("mw_run_" + std::to_string(getpid()) + "_" +
                                                                   std::to_string(counter++))
                                    : fs::path(o.workDir);
    if (temporary) fs::remove_all(work);
    fs::create_directories(work / "data");
    for (const auto& [key, value] : o.replace)
        for (size_t p; (p = script.find(key)) != std::string::npos;) script.replace(p, key.size(), value);
    if (o.finalTree) script += "\ntree final-tree.json\n";
    std::ofstream(work / o.scriptName) << script;
    const std::string cmd = "cd '" + work.string() + "' && '" + o.binary + "'" + (o.headless ? " --headless" : "") +
                            " --script '" + o.scriptName + "' --trace trace.jsonl --data '" +
                            (o.data.empty() ? (work / "data").string() : o.data) + "'" +
                            (o.assets.empty() ? "" : " --assets '" + o.assets + "'") + " " + o.args +
                            " > out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream t(work / "trace.jsonl");
    for (std::string l; std::getline(t, l);) r.trace.push_back(l);
    r.output = tracetext::readAll(work / "out.txt");
    if (o.finalTree) r.tree = tracetext::readAll(work / "final-tree.json");
    for (const auto& name : o.keep) r.files[name] = tracetext::readAll(work / name);
    std::error_code ec;
    if (temporary) fs::remove_all(work, ec);
    return r;
}

inline Result runFile(const std::filesystem::path& script, const Options& o = {}) {
    return run(tracetext::readAll(script), o);
}

// Whether the environment names the program, the pack and the source tree
// a level script's run needs (a test skips otherwise).
inline bool haveSimulator() {
    return !tracetext::env("MW_BINARY").empty() && !tracetext::env("MW_ASSETS").empty() &&
           !tracetext::env("MW_SOURCE").empty();
}
constexpr const char* kSimulatorUnset = "MW_BINARY, MW_ASSETS and MW_SOURCE not set";

// A play script of tests/levels/ in the source tree.
inline std::filesystem::path levelScript(const std::string& name) {
    return std::filesystem::path(tracetext::env("MW_SOURCE")) / "tests/levels" / name;
}

}  // namespace simrun
