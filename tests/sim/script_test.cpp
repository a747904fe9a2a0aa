/*
 * Checks how script text becomes steps on frames and how a command line becomes options, calling
 * the parsers directly without starting the simulator. parseScript turns text into commands whose
 * times are already whole frames at 60 a second, planScript lays those commands out as steps with
 * a frame number, and loadScript goes from a file to a plan. Bad input must give a false return
 * and an error text, which for a script line carries the file name and line number. Some tests
 * pass the same output object to a second call, so they also rely on the callee replacing what it
 * held.
 */
#include <gtest/gtest.h>

#include "Options.h"
#include "Script.h"
#include "ScriptSteps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace sim;
using Kind = ScriptCommand::Kind;

// The text mixes the awkward forms on purpose: a comment line, a blank line, a trailing comment, a
// leading tab, doubled blanks and a CR before the newline. The 16 commands come out in script
// order, so the indexes below follow the text.
TEST(Script, ParsesEveryCommandWithCommentsAndBlankLines) {
    const char* text =
        "# demo\n"
        "\n"
        "wait 0.5   # half a second\n"
        "frames 3\n"
        "tap 512 384\n"
        "down 10.5 20 1\n"
        "move 11 21 1\n"
        "up 12 22\n"
        "drag 100 100 300 100 0.25\n"
        "back\n"
        "background\n"
        "foreground\n"
        "mount /tmp/my obb#1\n"
        "host getMountFilePath /tmp/with space\n"
        "host saveShareCallback\n"
        "level 3\n"
        "shot out/first.png\n"
        "\ttree  tree.json  \r\n";
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(parseScript(text, "demo.txt", cmds, error)) << error;
    ASSERT_EQ(cmds.size(), 16u);
    EXPECT_EQ(cmds[0].kind, Kind::Wait);
    // Half a second at 60 frames a second is 30 frames; the parser stores frames, not seconds.
    EXPECT_EQ(cmds[0].count, 30);
    EXPECT_EQ(cmds[0].line, 3);
    EXPECT_EQ(cmds[1].count, 3);
    EXPECT_EQ(cmds[2].kind, Kind::Tap);
    EXPECT_EQ(cmds[2].xy, (std::vector<double>{512, 384}));
    EXPECT_EQ(cmds[3].kind, Kind::Down);
    EXPECT_EQ(cmds[3].xy, (std::vector<double>{10.5, 20}));
    // The field count changes meaning with the kind: frames for wait, frames and drag, the touch
    // id for down, move and up, and the level number for level.
    EXPECT_EQ(cmds[3].count, 1);
    EXPECT_EQ(cmds[5].kind, Kind::Up);
    EXPECT_EQ(cmds[5].count, 0);  // default touch id
    EXPECT_EQ(cmds[6].kind, Kind::Drag);
    EXPECT_EQ(cmds[6].xy, (std::vector<double>{100, 100, 300, 100}));
    // 0.25 s * 60 = 15 frames; the duration is taken off the end and does not stay in xy.
    EXPECT_EQ(cmds[6].count, 15);
    EXPECT_EQ(cmds[7].kind, Kind::Back);
    EXPECT_EQ(cmds[8].kind, Kind::Background);
    EXPECT_EQ(cmds[9].kind, Kind::Foreground);
    EXPECT_EQ(cmds[10].kind, Kind::Mount);
    EXPECT_EQ(cmds[10].text, "/tmp/my obb#1");  // '#' inside a word is not a comment
    // The host method ends at the first blank and the rest of the line is one argument, so a path
    // with spaces stays whole.
    EXPECT_EQ(cmds[11].text, "getMountFilePath");
    EXPECT_TRUE(cmds[11].hasArg);
    EXPECT_EQ(cmds[11].arg, "/tmp/with space");
    // hasArg tells a call without an argument apart from one with an argument.
    EXPECT_FALSE(cmds[12].hasArg);
    EXPECT_EQ(cmds[13].kind, Kind::Level);
    EXPECT_EQ(cmds[13].count, 3);
    EXPECT_EQ(cmds[14].text, "out/first.png");
    EXPECT_EQ(cmds[15].kind, Kind::Tree);
    // The tab, the double blank, the trailing blanks and the CR are all trimmed, or the file name
    // would carry them.
    EXPECT_EQ(cmds[15].text, "tree.json");
}

TEST(Script, DragMovesAlongItsPathAtAnEvenSpeed) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    // A line, and a path of three legs 100, 50 and 50 long.
    ASSERT_TRUE(parseScript("drag 0 0 30 60 0.05\ndrag 0 0 100 0 100 50 50 50 0.2\n", "d.txt", cmds, error))
        << error;
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].xy, (std::vector<double>{0, 0, 30, 60}));
    EXPECT_EQ(cmds[0].count, 3);
    // 0.05 s is 3 frames, so frame 1 lies a third of the way: (30/3, 60/3) = (10, 20).
    EXPECT_EQ(dragPoint(cmds[0], 1), (std::pair<double, double>{10, 20}));
    EXPECT_EQ(dragPoint(cmds[0], 3), (std::pair<double, double>{30, 60}));
    // This reference points into cmds, so it is read only before the next parseScript call refills
    // that vector.
    const ScriptCommand& path = cmds[1];
    EXPECT_EQ(path.xy.size(), 8u);
    ASSERT_EQ(path.count, 12);
    // The path is 200 long over 12 frames, about 16.67 a frame, whatever the leg. Frame 6 is at
    // length 100, the first corner; frame 7 is 16.67 down the second leg; frame 10 is at 166.67,
    // so 16.67 into the third leg, which runs back towards x = 50.
    struct Step {
        int frame;
        double x, y;
    } steps[] = {{3, 50, 0}, {6, 100, 0}, {7, 100, 100.0 / 6}, {9, 100, 50}, {10, 100 - 100.0 / 6, 50}, {12, 50, 50}};
    for (const Step& s : steps) {
        auto [x, y] = dragPoint(path, s.frame);
        // The sixths have no exact binary form, hence a tolerance here where the whole-number
        // points above are compared exactly.
        EXPECT_NEAR(x, s.x, 1e-9) << s.frame;
        EXPECT_NEAR(y, s.y, 1e-9) << s.frame;
    }
    // A drag of no time goes straight to its last point.
    ASSERT_TRUE(parseScript("drag 0 0 5 5 9 9 0\n", "d.txt", cmds, error)) << error;
    // With a count of 0, frame 0 is already the end of the path and not its start, and the middle
    // point is passed over.
    EXPECT_EQ(dragPoint(cmds[0], 0), (std::pair<double, double>{9, 9}));
}

// Rounding is to the nearest frame, not up: 0.001 s is 0.06 of a frame and gives 0, while 0.01 s
// is 0.6 and gives 1. A short wait can therefore take no frame at all.
TEST(Script, WaitRoundsToWholeFrames) {
    EXPECT_EQ(framesForSeconds(0), 0);
    EXPECT_EQ(framesForSeconds(1.0 / 60), 1);
    EXPECT_EQ(framesForSeconds(0.4), 24);      // 0.4 * 60 is 23.999... in binary
    EXPECT_EQ(framesForSeconds(0.001), 0);
    EXPECT_EQ(framesForSeconds(0.01), 1);
    EXPECT_EQ(framesForSeconds(2.5), 150);
}

TEST(Script, BadLinesAreRejectedWithTheirLineNumber) {
    // Command names are case sensitive. A drag needs an even number of coordinates, at least four,
    // and then a duration, so "drag 1 2 3 4 5 6" fails because it leaves five. A day is 86400 * 60
    // = 5184000 frames, which makes 5184001 the first count over the limit.
    struct Case {
        const char* line;
        const char* message;  // part of the error
    } cases[] = {
        {"jump 1", "unknown command 'jump'"},
        {"Wait 1", "unknown command 'Wait'"},
        {"wait", "usage: wait"},
        {"wait x", "usage: wait"},
        {"wait 1 2", "usage: wait"},
        {"wait -1", "negative"},
        {"wait nan", "usage: wait"},
        {"wait inf", "usage: wait"},
        {"wait 1e12", "longer than a day"},
        {"drag 1 2 3 4 1e12", "bad duration"},
        {"frames 1.5", "usage: frames"},
        {"frames -2", "negative"},
        {"tap 1", "usage: tap X Y"},
        {"tap 1 2 3", "usage: tap X Y"},
        {"tap 1 y", "not a number"},
        {"down 1 2 x", "touch id"},
        {"down 1 2 -1", "touch id"},
        {"move 1 2 3 4", "usage: move"},
        {"up 1e", "usage: up"},
        {"drag 1 2 3 4", "usage: drag"},
        {"drag 1 2 3 4 -1", "bad duration"},
        {"drag 1 2 a 4 1", "not a number"},
        {"drag 1 2 3 4 5 6", "usage: drag"},
        {"drag 1 2 3 4 5 6 x", "bad duration"},
        {"back now", "no arguments"},
        {"background 1", "no arguments"},
        {"mount", "usage: mount DIR"},
        {"mount   # no dir", "usage: mount DIR"},
        {"host", "usage: host"},
        {"level", "usage: level"},
        {"level two", "usage: level"},
        {"shot", "usage: shot FILE"},
        {"tree", "usage: tree FILE"},
        {"frames 5184001", "longer than a day"},
        {"frames 2147483647", "longer than a day"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> cmds;
        std::string error;
        // The bad line sits third, after a good command and a comment, so a parser that counted
        // commands instead of lines would report the wrong number.
        std::string text = std::string("wait 1\n# comment\n") + c.line + "\nwait 1\n";
        EXPECT_FALSE(parseScript(text, "s.txt", cmds, error)) << c.line;
        EXPECT_NE(error.find("s.txt:3: "), std::string::npos) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " -> " << error;
        EXPECT_TRUE(cmds.empty());
    }
}

namespace {
// Takes the list by value because argv needs writable strings. The program name goes in before the
// pointers are collected, as inserting moves the strings and would leave earlier pointers stale.
bool parseArgs(std::vector<std::string> args, Options& o, std::string& error) {
    args.insert(args.begin(), "maplewhisk");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}
}  // namespace

TEST(Options, ParsesTheSimulatorCommandLine) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseArgs({"--headless", "--script", "s.txt", "--trace", "t.jsonl", "--assets", "A", "--data", "D",
                           "--seed", "4294967295", "--no-mount"},
                          o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_EQ(o.assets, "A");
    EXPECT_EQ(o.data, "D");
    EXPECT_TRUE(o.seedGiven);
    // 4294967295 is the largest 32-bit unsigned value; the rejection test tries the next one up.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_FALSE(o.mount);
    // The same object is parsed into again, so the checks after it prove that mount, seedGiven and
    // trace return to their defaults instead of keeping the first command line's values.
    ASSERT_TRUE(parseArgs({"--headless", "--script", "s.txt"}, o, error));
    EXPECT_TRUE(o.mount);
    EXPECT_FALSE(o.seedGiven);
    EXPECT_EQ(o.trace, "");
}

TEST(Options, RejectsBadCommandLines) {
    // The seed and size cases also cover trailing characters, as in "12x" and "800x600x", which a
    // lenient number reader would accept up to the first bad character.
    const std::vector<std::vector<std::string>> bad = {
        {"--headless"},                                        // no script
        {"--headless", "--script"},                            // missing value
        {"--headless", "--script", "s", "--seed", "-1"},
        {"--headless", "--script", "s", "--seed", "4294967296"},
        {"--headless", "--script", "s", "--seed", "12x"},
        {"--headless", "--script", "s", "--bogus"},
        {"--headless", "--script", "s", "--trace", ""},
        {"--headless", "--script", "s", "--size", "800x600"},  // window options
        {"--headless", "--script", "s", "--multitouch"},
        {"--seed", "-5"},                                      // the window checks as headless does
        {"--seed", "4294967296"},
        {"--size", "0x600"},
        {"--size", "800x600x"},
        {"--seconds", "-1"},
        {"--seconds", "nan"},
        {"--bogus"},
    };
    for (const auto& args : bad) {
        Options o;
        std::string error;
        // The last argument labels a failure, so a list added above must not be empty.
        EXPECT_FALSE(parseArgs(args, o, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(Options, TheWindowTakesTheSharedOptionsAndItsOwn) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseArgs({"--script", "s.txt", "--seed", "7", "--size", "800x600", "--seconds", "2.5", "--multitouch",
                           "--screenshot", "x.png", "--no-mount"},
                          o, error))
        << error;
    // Leaving out --headless is what selects the window; no option names it.
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_TRUE(o.multitouch);
    EXPECT_EQ(o.screenshot, "x.png");
    EXPECT_FALSE(o.mount);
}

TEST(Script, ANulByteInALineIsRefused) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    // The explicit length is needed because a plain C string would end at the NUL. 22 characters
    // reach to the end of ".txt" and leave out the last newline, so the bad line is also an
    // unterminated one.
    std::string text = std::string("wait 1\nshot a.png\0.txt\n", 22);
    EXPECT_FALSE(parseScript(text, "s.txt", cmds, error));
    EXPECT_NE(error.find("s.txt:2: a NUL byte"), std::string::npos) << error;
}

namespace {
// "frame kind" of each step, touches with their phase and id.
std::vector<std::string> planOf(const std::string& text, int64_t& frames) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    // EXPECT and not ASSERT, since gtest's fatal checks can only be used in a function that
    // returns void.
    EXPECT_TRUE(parseScript(text, "s.txt", cmds, error)) << error;
    ScriptPlan plan = planScript(cmds);
    frames = plan.frames;
    std::vector<std::string> out;
    // Indexed by the numeric value of the step kind, so the names must stay in the order of that
    // enum; a kind added or moved there has to be matched here.
    const char* kinds[] = {"touch", "back", "background", "foreground", "mount", "host", "level", "shot", "tree"};
    // Same rule for the touch phases: down, move, up in enum order.
    const char* phases[] = {"down", "move", "up"};
    for (const auto& s : plan.steps) {
        std::string k = kinds[int(s.kind)];
        if (s.kind == ScriptStep::Kind::Touch) k = std::string(phases[int(s.phase)]) + " " + std::to_string(s.id);
        out.push_back(std::to_string(s.frame) + " " + k);
    }
    return out;
}
}  // namespace

// Every touch and key takes one frame after its event (a tap two, a drag its
// frames plus two); the rest take none.
TEST(ScriptSteps, EachCommandTakesItsFrames) {
    // In the drag of 0.05 s, the down is on frame 0, the three moves on 1 to 3 and the up on 4, so
    // 5 frames pass. In the last case 2 frames and 0.05 s make 5, the tap goes down on 5 and up on
    // 6, and the plan ends at 7.
    struct Case {
        const char* script;
        std::vector<std::string> steps;
        int64_t frames;
    } cases[] = {
        {"tap 1 2\n", {"0 down 0", "1 up 0"}, 2},
        {"down 1 2 3\nmove 2 2 3\nup 2 2 3\n", {"0 down 3", "1 move 3", "2 up 3"}, 3},
        {"drag 0 0 30 0 0.05\n", {"0 down 0", "1 move 0", "2 move 0", "3 move 0", "4 up 0"}, 5},
        {"drag 0 0 30 0 0\n", {"0 down 0", "1 up 0"}, 2},
        {"back\nback\n", {"0 back", "1 back"}, 2},
        {"wait 0.5\nbackground\nforeground\nmount d\nhost m a\nlevel 3\nshot s.png\ntree t.json\n",
         {"30 background", "30 foreground", "30 mount", "30 host", "30 level", "30 shot", "30 tree"}, 30},
        {"frames 2\nwait 0.05\ntap 1 1\n", {"5 down 0", "6 up 0"}, 7},
    };
    for (const auto& c : cases) {
        // Starts at a value no plan can have, so a total that was not written cannot pass as 0.
        int64_t frames = -1;
        EXPECT_EQ(planOf(c.script, frames), c.steps) << c.script;
        EXPECT_EQ(frames, c.frames) << c.script;
    }
    // Days of waits add up without overflow.
    std::string longScript;
    // 86400 s is exactly the longest wait allowed. 500 of them make 2,592,000,000 frames, more
    // than a 32-bit int holds.
    for (int i = 0; i < 500; ++i) longScript += "wait 86400\n";
    int64_t frames = 0;
    planOf(longScript, frames);
    // The cast makes the whole product 64-bit; in plain int it would overflow.
    EXPECT_EQ(frames, int64_t(500) * 86400 * 60);
}

// Only a regular file of sane size is a script: a FIFO does not block, a
// device does not grow without bound, a folder is not an empty script.
TEST(ScriptSteps, LoadScriptRefusesWhatIsNotAScriptFile) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test programs running at the same time apart.
    fs::path dir = fs::temp_directory_path() / ("mw_load_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "ok.txt") << "wait 1\ntap 1 2\n";
    // Nothing ever opens the FIFO for writing, so a plain blocking open for reading would hang the
    // test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    {
        std::ofstream big(dir / "big.txt");
        // With its newline each line is 1024 bytes, and the loop writes one line more than the
        // limit divided by 1024, which always ends above it. The content is comments only, so size
        // is the sole ground for refusal. The block closes the stream, which flushes it before the
        // load.
        std::string line(1023, '#');
        for (int i = 0; i <= kMaxScriptBytes / 1024; ++i) big << line << "\n";
    }
    ::symlink("loop", (dir / "loop").c_str());
    // The link points to itself, so resolving it ends in the system's error for too many links.
    // The 300-letter name is over the usual 255-byte limit for one path component.
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {(dir / "fifo").string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir.string(), "not a regular file"},
        {(dir / "big.txt").string(), "larger than"},
        {(dir / "none.txt").string(), "No such file"},
        {(dir / "loop").string(), "symbolic links"},
        {(dir / std::string(300, 'n')).string(), "too long"},
    };
    for (const auto& c : cases) {
        ScriptPlan plan;
        std::string error;
        EXPECT_FALSE(loadScript(c.path, plan, error)) << c.path;
        EXPECT_NE(error.find("cannot read the script"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    ScriptPlan plan;
    std::string error;
    ASSERT_TRUE(loadScript((dir / "ok.txt").string(), plan, error)) << error;
    // 60 frames for the wait and 2 for the tap; the two steps are the tap's down and up.
    EXPECT_EQ(plan.frames, 62);
    EXPECT_EQ(plan.steps.size(), 2u);
    fs::remove_all(dir);
}
