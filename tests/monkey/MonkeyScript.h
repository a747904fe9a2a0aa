// Random play as a small child gives it: taps, drags (two points or a path
// through several), two fingers at once, quick repeated taps, the back key at
// any moment, the app sent to the background and back, and pauses, written
// as a simulator script. The same seed always writes the same script.
//
//   const monkey::Scene* s = monkey::sceneNamed("level10_feeding");
//   monkey::Play p = monkey::write(*s, 7, 300, source / "tests/levels");  // p.script, p.seconds
//
// Each scene starts from an opening: `level N`, or the first part of a level
// play script up to a marker line (level 10's later scenes are reached by
// playing through the scenes before them). Half the touches aim near the
// points the level's own play script touches, so the random play gets past
// the first screen; the rest land anywhere in the window. Style::along weaves
// the random inputs into the level's own play instead, which reaches every
// stage of the level with a child's noise in each.
//
// Also: `monkey::check(trace, output)` lists what a run must never show (a
// sanitizer report, a missing file, a log line that reads as an error).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace monkey {

// A level scene the random play starts in.
struct Scene {
    std::string name;         // "level05", "level10_table"
    int level = 0;            // what `level N` opens after a back key
    std::string playScript;   // tests/levels/ file whose touches give the aim points
    std::string openingFile;  // "" : opened with `level N`; else its lines up to `marker`
    std::string marker;       // first line of the opening file not played ("" : all)
    bool defaultSeed = false; // the opening needs the simulator's default seed
};

inline const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = {
        {"level00", 0, "level00_checkup.txt", "", "", false},
        {"level01", 1, "level01_exercise.txt", "", "", false},
        {"level03", 3, "level03_room.txt", "", "", false},
        {"level04", 4, "level04_ironing.txt", "", "", false},
        {"level05", 5, "level05_tummy.txt", "", "", false},
        {"level10_home", 10, "level10_home.txt", "", "", false},
        {"level10_hospital", 10, "level10_full.txt", "level10_full.txt", "# -- the hospital", true},
        {"level10_table", 10, "level10_full.txt", "level10_full.txt", "# -- the changing table", true},
        {"level10_feeding", 10, "level10_full.txt", "level10_full.txt", "# -- the feeding", true},
        {"level12", 12, "level12_photo.txt", "", "", false},
    };
    return all;
}

inline const Scene* sceneNamed(const std::string& name) {
    for (const Scene& s : scenes())
        if (s.name == name) return &s;
    return nullptr;
}

// splitmix64: small, fast, and the same numbers on every platform and
// standard library (std distributions are not).
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, n)
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }
    // [lo, hi] in steps of 0.01 (a script number prints exactly)
    double between(double lo, double hi) { return lo + below(int((hi - lo) * 100) + 1) / 100.0; }
    bool chance(int percent) { return below(100) < percent; }

private:
    uint64_t state_;
};

struct Point {
    double x = 0, y = 0;
};

// The points a play script touches (tap, down, move, up, the points of a drag).
inline std::vector<Point> aimPoints(const std::string& scriptText) {
    std::vector<Point> out;
    std::istringstream in(scriptText);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string cmd;
        words >> cmd;
        std::vector<double> n;
        for (double v; words >> v;) n.push_back(v);
        if (cmd == "tap" && n.size() >= 2) out.push_back({n[0], n[1]});
        if ((cmd == "down" || cmd == "move" || cmd == "up") && n.size() >= 2) out.push_back({n[0], n[1]});
        if (cmd == "drag" && n.size() >= 5)  // the last number is the duration
            for (size_t i = 0; i + 1 < n.size(); i += 2) out.push_back({n[i], n[i + 1]});
    }
    return out;
}

// The opening's lines up to (not with) the first line that starts with `marker`.
inline std::string openingOf(const std::string& text, const std::string& marker) {
    if (marker.empty()) return text;
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(marker, 0) == 0) return out;
        out += line + "\n";
    }
    return out;
}

// Simulated seconds a script line takes (touch and key commands: one frame,
// `tap` two, `drag` its seconds plus two frames).
inline double secondsOf(const std::string& line) {
    std::istringstream words(line);
    std::string cmd;
    words >> cmd;
    std::vector<double> n;
    for (double v; words >> v;) n.push_back(v);
    const double frame = 1.0 / 60;
    if (cmd == "wait" && !n.empty()) return n[0];
    if (cmd == "frames" && !n.empty()) return n[0] * frame;
    if (cmd == "tap") return 2 * frame;
    if (cmd == "drag" && !n.empty()) return n.back() + 2 * frame;
    if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "back") return frame;
    return 0;
}

struct Play {
    std::string script;
    double seconds = 0;  // simulated time of the whole script, opening included
    int inputs = 0;      // random inputs after the opening
};

class Writer {
public:
    // brisk: short pauses only (the same inputs in less simulated time)
    Writer(const Scene& scene, uint64_t seed, std::vector<Point> aims, bool brisk = false)
        : scene_(scene), rnd_(seed), aims_(std::move(aims)), brisk_(brisk) {}

    void line(const std::string& l) {
        play_.script += l + "\n";
        play_.seconds += secondsOf(l);
    }
    static std::string num(double v) {
        std::ostringstream s;
        s.setf(std::ios::fixed);
        s.precision(2);
        s << v;
        return s.str();
    }
    Point point() {
        if (!aims_.empty() && rnd_.chance(50)) {
            const Point a = aims_[rnd_.below(int(aims_.size()))];
            return {clampX(a.x + rnd_.between(-40, 40)), clampY(a.y + rnd_.between(-40, 40))};
        }
        // now and then right on the window's edge, or just past it
        if (rnd_.chance(5)) return {rnd_.chance(50) ? -5.0 : 1029.0, rnd_.between(-5, 773)};
        // the navigation bar's band (Level, Previous, Next at y 708) less
        // often than the rest, or most plays would leave the scene at once
        const double y = !along_ && rnd_.chance(4) ? rnd_.between(670, 768) : rnd_.between(0, 670);
        return {rnd_.between(0, 1024), y};
    }
    static double clampX(double x) { return x < 0 ? 0 : x > 1024 ? 1024 : x; }
    static double clampY(double y) { return y < 0 ? 0 : y > 768 ? 768 : y; }
    std::string at(Point p) { return num(p.x) + " " + num(p.y); }

    void tap() { line("tap " + at(point())); }
    void drag() {
        std::string l = "drag " + at(point());
        const int points = rnd_.chance(60) ? 1 : 2 + rnd_.below(5);
        for (int i = 0; i < points; ++i) l += " " + at(point());
        line(l + " " + num(rnd_.between(0.05, 2.5)));
    }
    // Two fingers down together, moving in turn, lifted in either order;
    // sometimes a third finger joins.
    void fingers() {
        const int count = rnd_.chance(80) ? 2 : 3;
        std::vector<Point> p;
        for (int i = 0; i < count; ++i) {
            p.push_back(point());
            line("down " + at(p[i]) + " " + std::to_string(i));
        }
        const int moves = rnd_.below(40);
        for (int m = 0; m < moves; ++m) {
            const int i = rnd_.below(count);
            p[i] = {clampX(p[i].x + rnd_.between(-30, 30)), clampY(p[i].y + rnd_.between(-30, 30))};
            line("move " + at(p[i]) + " " + std::to_string(i));
        }
        const int first = rnd_.below(count);
        for (int k = 0; k < count; ++k) {
            const int i = (first + k) % count;
            line("up " + at(p[i]) + " " + std::to_string(i));
        }
    }
    void quickTaps() {
        const Point p = point();
        const int n = 2 + rnd_.below(5);
        for (int i = 0; i < n; ++i) {
            line("tap " + at(p));
            if (rnd_.chance(50)) line("frames " + std::to_string(1 + rnd_.below(6)));
        }
    }
    // A burst of a frame or two per input: fingers down, moving and lifted
    // out of order (some lifted that were never down) and taps, as a child
    // slapping the screen gives, a scene change perhaps among them.
    void storm() {
        const int frames = 20 + rnd_.below(60);
        bool down[5] = {};
        for (int f = 0; f < frames; ++f) {
            const int id = rnd_.below(5);
            const int r = rnd_.below(100);
            const std::string p = at(point()) + " " + std::to_string(id);
            if (r < 30) line((down[id] ? "move " : "down ") + p), down[id] = true;
            else if (r < 55) line("up " + p), down[id] = false;
            else if (r < 85) line("tap " + at(point()));
            else line("frames 1");
        }
        for (int id = 0; id < 5; ++id)
            if (down[id]) line("up " + at(point()) + " " + std::to_string(id));
    }
    void backKey() {
        line("back");
        if (rnd_.chance(20)) line("back");  // twice, in the next frame
        // the child often comes straight back into the level
        if (rnd_.chance(80)) {
            line("wait " + num(rnd_.between(0.2, 3)));
            line("level " + std::to_string(scene_.level));
        }
    }
    void away() {
        line("background");
        line("wait " + num(rnd_.between(0, brisk_ ? 1 : 5)));
        line("foreground");
    }
    void pause() {
        if (brisk_) line("wait " + num(rnd_.between(0.05, 0.6)));
        else line(rnd_.chance(8) ? "wait " + num(rnd_.between(3, 12)) : "wait " + num(rnd_.between(0.05, 2)));
    }

    void input() {
        const int r = rnd_.below(100);
        if (r < 34) tap();
        else if (r < 60) drag();
        else if (r < 67) fingers();
        else if (r < 72) quickTaps();
        else if (r < 74) along_ ? tap() : backKey();
        else if (r < 77) away();
        else if (r < 79) storm();
        else pause();
        if (rnd_.chance(60)) line("frames " + std::to_string(rnd_.below(30)));
    }

    // The opening as it stands, then `inputs` random inputs.
    Play write(const std::string& opening, int inputs) {
        std::istringstream in(opening);
        for (std::string l; std::getline(in, l);) line(l);
        for (int i = 0; i < inputs; ++i) input();
        play_.inputs = inputs;
        return play_;
    }

    // The level's own play with random inputs woven in before a quarter of
    // its commands (a child who mostly does the right thing, but not only),
    // then random inputs until there are `inputs` of them.
    // Woven inputs leave out the back key and the navigation bar, which
    // would leave the level and the rest of its play.
    Play weave(const std::string& playText, int inputs) {
        along_ = true;
        std::istringstream in(playText);
        int used = 0;
        for (std::string l; std::getline(in, l);) {
            const bool command = !l.empty() && l[0] != '#';
            if (command && used < inputs && rnd_.chance(25)) {
                input();
                ++used;
            }
            line(l);
        }
        for (; used < inputs; ++used) input();
        play_.inputs = inputs;
        return play_;
    }

private:
    const Scene& scene_;
    Random rnd_;
    std::vector<Point> aims_;
    bool brisk_;
    bool along_ = false;
    Play play_;
};

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Style {
    bool brisk = false;  // short pauses only
    bool along = false;  // woven into the level's own play (Writer::weave)
};

// The script of one random play of `scene`: its opening, then `inputs`
// random inputs drawn from `seed` (or, `along`, the level's play script with
// those inputs woven in). `levels` is the folder of the play scripts.
inline Play write(const Scene& scene, uint64_t seed, int inputs, const std::filesystem::path& levels,
                  Style style = {}) {
    const std::string play = readFile(levels / scene.playScript);
    Writer w(scene, seed, aimPoints(play), style.brisk);
    if (style.along) return w.weave(play, inputs);
    const std::string opening = scene.openingFile.empty()
                                    ? "wait 1\nlevel " + std::to_string(scene.level) + "\n"
                                    : openingOf(readFile(levels / scene.openingFile), scene.marker);
    return w.write(opening, inputs);
}

// What a run must never show, one line each: sanitizer reports, aborts,
// files the code asked for that the pack lacks, and log lines that read as
// an error or a failed assertion.
inline std::vector<std::string> check(const std::vector<std::string>& trace, const std::string& output) {
    std::vector<std::string> faults;
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "Assertion",
                             "terminate called", "Aborted", "SUMMARY: "}) {
        const size_t p = output.find(mark);
        if (p != std::string::npos) faults.push_back(output.substr(p, output.find('\n', p) - p));
    }
    for (const std::string& l : trace) {
        if (l.find("\"ev\":\"missing\"") != std::string::npos) faults.push_back(l);
        if (l.find("\"ev\":\"log\"") == std::string::npos) continue;
        for (const char* word : {"assert", "Assert", "Error", "error", "not found", "failed", "Failed"})
            if (l.find(word) != std::string::npos) {
                faults.push_back(l);
                break;
            }
    }
    return faults;
}

}  // namespace monkey
