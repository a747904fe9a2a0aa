/*
 * Parses script text into a flat list of commands and computes where a drag is at a given frame.
 * Each line loses its comment and outer blanks, its first word is looked up in a table, and the
 * rest is checked according to the command's kind. Times become whole frames here, so later stages
 * count frames and not seconds. The first bad line ends the parse and leaves the output list
 * empty. The drag calculation relies on the point count that the parser has already checked.
 */
#include "Script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sim {

namespace {

using Kind = ScriptCommand::Kind;

// Longest wait or drag a script may ask for: a day of virtual time.
constexpr double kMaxSeconds = 86400;

struct Spec {
    const char* name;
    Kind kind;
};

// Both the parser and commandName() search this table, so a new Kind needs a row here as well as a
// case in parseScript().
const Spec kCommands[] = {
    {"wait", Kind::Wait},       {"frames", Kind::Frames},         {"tap", Kind::Tap},
    {"down", Kind::Down},       {"move", Kind::Move},             {"up", Kind::Up},
    {"drag", Kind::Drag},       {"back", Kind::Back},             {"background", Kind::Background},
    {"foreground", Kind::Foreground}, {"mount", Kind::Mount},     {"host", Kind::Host},
    {"level", Kind::Level},     {"shot", Kind::Shot},             {"tree", Kind::Tree},
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Cuts the line at a '#' that starts a word.
std::string stripComment(const std::string& line) {
    // A '#' inside a word stays: "shot a#1.png" keeps its whole file name, while "shot a #1.png"
    // is cut to "shot a ".
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
    return line;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Splits off the first word; `rest` keeps the remainder, trimmed.
std::string firstWord(const std::string& s, std::string& rest) {
    size_t e = 0;
    while (e < s.size() && !isBlank(s[e])) ++e;
    rest = trim(s.substr(e));
    return s.substr(0, e);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::string rest = trim(s);
    while (!rest.empty()) {
        // firstWord() overwrites `rest` before it takes the word from its input, so the input has
        // to be a separate copy.
        std::string left = rest;
        out.push_back(firstWord(left, rest));
    }
    return out;
}

// The whole word must be a finite number: "1e2" gives 100, while "5s", "inf" and "nan" are
// refused.
bool toNumber(const std::string& w, double& v) {
    if (w.empty()) return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtod(w.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(v);
}

// The explicit limits matter where long is 64 bits: a value too large for int is refused before
// the cast. Base 10 means "010" is 10 here.
bool toInt(const std::string& w, int& v) {
    if (w.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(w.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || n < -2147483647L || n > 2147483647L) return false;
    v = static_cast<int>(n);
    return true;
}

}  // namespace

const char* commandName(Kind kind) {
    for (const auto& s : kCommands)
        if (s.kind == kind) return s.name;
    return "?";
}

int framesForSeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int>(std::llround(seconds * kFramesPerSecond));
}

bool parseScript(const std::string& source, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error) {
    out.clear();
    std::istringstream in(source);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(lineNo) + ": " + what;
        out.clear();
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // The number helpers read C strings and would stop at a NUL, so text after it would go
        // unnoticed.
        if (raw.find('\0') != std::string::npos) return fail("a NUL byte in the line");
        // trim() also drops a trailing '\r', so scripts with CRLF line ends parse the same.
        std::string line = trim(stripComment(raw));
        if (line.empty()) continue;
        std::string rest;
        std::string word = firstWord(line, rest);
        const Spec* spec = nullptr;
        for (const auto& s : kCommands)
            if (word == s.name) spec = &s;
        if (!spec) return fail("unknown command '" + word + "'");

        ScriptCommand c;
        c.kind = spec->kind;
        c.line = lineNo;
        std::vector<std::string> args = words(rest);
        std::string usage = std::string("usage: ") + spec->name;
        switch (c.kind) {
            case Kind::Wait: {
                double s;
                if (args.size() != 1 || !toNumber(args[0], s)) return fail(usage + " SECONDS");
                if (s < 0) return fail("wait: negative time");
                if (s > kMaxSeconds) return fail("wait: longer than a day");
                c.count = framesForSeconds(s);
                break;
            }
            case Kind::Frames:
                if (args.size() != 1 || !toInt(args[0], c.count)) return fail(usage + " N");
                if (c.count < 0) return fail("frames: negative count");
                if (c.count > kMaxSeconds * kFramesPerSecond) return fail("frames: longer than a day");
                break;
            case Kind::Tap:
            case Kind::Down:
            case Kind::Move:
            case Kind::Up: {
                // A tap takes no touch id; its `count` stays 0.
                size_t maxArgs = c.kind == Kind::Tap ? 2 : 3;
                if (args.size() < 2 || args.size() > maxArgs)
                    return fail(usage + (c.kind == Kind::Tap ? " X Y" : " X Y [ID]"));
                for (int i = 0; i < 2; ++i) {
                    double v;
                    if (!toNumber(args[i], v)) return fail(std::string(spec->name) + ": '" + args[i] + "' is not a number");
                    c.xy.push_back(v);
                }
                if (args.size() == 3) {
                    if (!toInt(args[2], c.count) || c.count < 0)
                        return fail(std::string(spec->name) + ": touch id must be a whole number >= 0");
                }
                break;
            }
            case Kind::Drag: {
                // Two or more points, then the duration.
                if (args.size() < 5 || args.size() % 2 == 0) return fail(usage + " X1 Y1 X2 Y2 [X Y ...] SECONDS");
                // The bound leaves out the last word, which is the duration: for "0 0 30 0 2" it
                // reads four coordinates. The odd word count checked above ensures that they form
                // whole pairs.
                for (size_t i = 0; i + 1 < args.size(); ++i) {
                    double v;
                    if (!toNumber(args[i], v)) return fail("drag: '" + args[i] + "' is not a number");
                    c.xy.push_back(v);
                }
                double s;
                if (!toNumber(args.back(), s) || s < 0 || s > kMaxSeconds)
                    return fail("drag: bad duration '" + args.back() + "'");
                c.count = framesForSeconds(s);
                break;
            }
            case Kind::Back:
            case Kind::Background:
            case Kind::Foreground:
                if (!args.empty()) return fail(std::string(spec->name) + " takes no arguments");
                break;
            case Kind::Mount:
            case Kind::Shot:
            case Kind::Tree:
                if (rest.empty()) return fail(usage + (c.kind == Kind::Mount ? " DIR" : " FILE"));
                // Takes the unsplit remainder and not `args`, so blanks inside a path survive
                // exactly as written.
                c.text = rest;
                break;
            case Kind::Host: {
                if (rest.empty()) return fail(usage + " METHOD [ARG]");
                std::string arg;
                c.text = firstWord(rest, arg);
                c.hasArg = !arg.empty();
                c.arg = arg;
                break;
            }
            case Kind::Level:
                // Only the number's form is checked here; whether the level exists is decided when
                // the step is performed.
                if (args.size() != 1 || !toInt(args[0], c.count)) return fail(usage + " N");
                break;
        }
        out.push_back(std::move(c));
    }
    return true;
}

// Needs at least two points in `c.xy`, or `last` is 0 or wraps around. With points (0,0), (30,0),
// (30,10) and count 8, the lengths are 30 and 10. Move 7 has t = 0.875 and d = 35; taking off the
// first 30 leaves 5 of the second 10, so u = 0.5 and the result is (30,5).
std::pair<double, double> dragPoint(const ScriptCommand& c, int i) {
    const std::vector<double>& p = c.xy;
    const size_t last = p.size() / 2 - 1;
    // Comes before the division, so a drag of 0 frames yields its last point.
    if (c.count <= 0 || i >= c.count) return {p[2 * last], p[2 * last + 1]};
    const double t = static_cast<double>(i) / c.count;
    if (last == 1) return {p[0] + (p[2] - p[0]) * t, p[1] + (p[3] - p[1]) * t};
    // Along the path at an even speed: the share t of its whole length.
    std::vector<double> lengths;
    double total = 0;
    for (size_t k = 0; k < last; ++k) {
        lengths.push_back(std::hypot(p[2 * k + 2] - p[2 * k], p[2 * k + 3] - p[2 * k + 1]));
        total += lengths.back();
    }
    // All points coincide, so there is no length to share out and the first point serves for all.
    if (total <= 0) return {p[0], p[1]};
    double d = t * total;
    for (size_t k = 0; k < last; ++k) {
        // The last segment is accepted even if rounding leaves `d` slightly above its length;
        // min() below then holds the result at the end point.
        if (d <= lengths[k] || k + 1 == last) {
            const double u = lengths[k] > 0 ? std::min(1.0, d / lengths[k]) : 1.0;
            return {p[2 * k] + (p[2 * k + 2] - p[2 * k]) * u, p[2 * k + 1] + (p[2 * k + 3] - p[2 * k + 1]) * u};
        }
        d -= lengths[k];
    }
    return {p[2 * last], p[2 * last + 1]};
}

}  // namespace sim
