// Runs one script case: plays tests/sim/scripts/NAME.txt in the simulator and
// checks the trace against NAME.expect:
//
//   # comment
//   args --no-mount          extra simulator options
//   exit 1                   the expected exit code (default 0)
//   "ev":"scene","name":"X"  a fragment that must appear in a trace line
//                            after the line the previous fragment matched
//   ! "ev":"missing"         a fragment that must appear in no trace line
//
// Usage: sim_script_case SIMULATOR SCRIPT EXPECT ASSETS
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    std::vector<std::string> ordered, absent;
    std::string args;
    int wantExit = 0;
    for (std::string line; std::getline(ex, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("args ", 0) == 0) args += " " + line.substr(5);
        else if (line.rfind("exit ", 0) == 0) wantExit = std::atoi(line.c_str() + 5);
        else if (line[0] == '!') absent.push_back(trim(line.substr(1)));
        else ordered.push_back(line);
    }

    char tmpl[] = "/tmp/mw_case_XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    std::string dir = tmpl;
    std::string cmd = "cd '" + dir + "' && '" + simulator + "' --headless --script '" + script +
                      "' --trace trace.jsonl --data data --assets '" + assets + "'" + args + " >out.txt 2>&1";
    int status = std::system(cmd.c_str());
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    std::vector<std::string> trace;
    {
        std::ifstream in(dir + "/trace.jsonl");
        for (std::string l; std::getline(in, l);) trace.push_back(l);
    }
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
    if (failures) {
        std::ifstream out(dir + "/out.txt");
        std::stringstream s;
        s << out.rdbuf();
        std::fprintf(stderr, "---- trace (%zu lines) ----\n", trace.size());
        for (const auto& l : trace) std::fprintf(stderr, "%s\n", l.c_str());
        std::fprintf(stderr, "---- output ----\n%s", s.str().c_str());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return failures ? 1 : 0;
}
