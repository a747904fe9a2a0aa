// Reading the simulator's trace in tests: environment values, whole files,
// and the fields of one JSON line of the trace.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tracetext {

inline std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Value of "key" in one trace line: a quoted string (unescaped for plain
// text) or the raw number/boolean text; "" when absent.
inline std::string field(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    size_t p = line.find(k);
    if (p == std::string::npos) return "";
    p += k.size();
    if (p < line.size() && line[p] == '"') {
        std::string out;
        for (size_t i = p + 1; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            out += line[i];
        }
        return out;
    }
    return line.substr(p, line.find_first_of(",}]", p) - p);
}

inline double timeOf(const std::string& line) { return std::atof(field(line, "t").c_str()); }

// One trace line with its fields at hand.
struct Line {
    std::string text;
    double t() const { return timeOf(text); }
    std::string operator[](const std::string& key) const { return field(text, key); }
};

}  // namespace tracetext
