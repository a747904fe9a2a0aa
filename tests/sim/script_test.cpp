#include <gtest/gtest.h>

#include "Options.h"
#include "Script.h"

using namespace sim;
using Kind = ScriptCommand::Kind;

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
    EXPECT_EQ(cmds[0].count, 30);
    EXPECT_EQ(cmds[0].line, 3);
    EXPECT_EQ(cmds[1].count, 3);
    EXPECT_EQ(cmds[2].kind, Kind::Tap);
    EXPECT_EQ(cmds[2].xy, (std::vector<double>{512, 384}));
    EXPECT_EQ(cmds[3].kind, Kind::Down);
    EXPECT_EQ(cmds[3].xy, (std::vector<double>{10.5, 20}));
    EXPECT_EQ(cmds[3].count, 1);
    EXPECT_EQ(cmds[5].kind, Kind::Up);
    EXPECT_EQ(cmds[5].count, 0);  // default touch id
    EXPECT_EQ(cmds[6].kind, Kind::Drag);
    EXPECT_EQ(cmds[6].xy, (std::vector<double>{100, 100, 300, 100}));
    EXPECT_EQ(cmds[6].count, 15);
    EXPECT_EQ(cmds[7].kind, Kind::Back);
    EXPECT_EQ(cmds[8].kind, Kind::Background);
    EXPECT_EQ(cmds[9].kind, Kind::Foreground);
    EXPECT_EQ(cmds[10].kind, Kind::Mount);
    EXPECT_EQ(cmds[10].text, "/tmp/my obb#1");  // '#' inside a word is not a comment
    EXPECT_EQ(cmds[11].text, "getMountFilePath");
    EXPECT_TRUE(cmds[11].hasArg);
    EXPECT_EQ(cmds[11].arg, "/tmp/with space");
    EXPECT_FALSE(cmds[12].hasArg);
    EXPECT_EQ(cmds[13].kind, Kind::Level);
    EXPECT_EQ(cmds[13].count, 3);
    EXPECT_EQ(cmds[14].text, "out/first.png");
    EXPECT_EQ(cmds[15].kind, Kind::Tree);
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
    EXPECT_EQ(dragPoint(cmds[0], 1), (std::pair<double, double>{10, 20}));
    EXPECT_EQ(dragPoint(cmds[0], 3), (std::pair<double, double>{30, 60}));
    const ScriptCommand& path = cmds[1];
    EXPECT_EQ(path.xy.size(), 8u);
    ASSERT_EQ(path.count, 12);
    struct Step {
        int frame;
        double x, y;
    } steps[] = {{3, 50, 0}, {6, 100, 0}, {7, 100, 100.0 / 6}, {9, 100, 50}, {10, 100 - 100.0 / 6, 50}, {12, 50, 50}};
    for (const Step& s : steps) {
        auto [x, y] = dragPoint(path, s.frame);
        EXPECT_NEAR(x, s.x, 1e-9) << s.frame;
        EXPECT_NEAR(y, s.y, 1e-9) << s.frame;
    }
    // A drag of no time goes straight to its last point.
    ASSERT_TRUE(parseScript("drag 0 0 5 5 9 9 0\n", "d.txt", cmds, error)) << error;
    EXPECT_EQ(dragPoint(cmds[0], 0), (std::pair<double, double>{9, 9}));
}

TEST(Script, WaitRoundsToWholeFrames) {
    EXPECT_EQ(framesForSeconds(0), 0);
    EXPECT_EQ(framesForSeconds(1.0 / 60), 1);
    EXPECT_EQ(framesForSeconds(0.4), 24);      // 0.4 * 60 is 23.999... in binary
    EXPECT_EQ(framesForSeconds(0.001), 0);
    EXPECT_EQ(framesForSeconds(0.01), 1);
    EXPECT_EQ(framesForSeconds(2.5), 150);
}

TEST(Script, BadLinesAreRejectedWithTheirLineNumber) {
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
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> cmds;
        std::string error;
        std::string text = std::string("wait 1\n# comment\n") + c.line + "\nwait 1\n";
        EXPECT_FALSE(parseScript(text, "s.txt", cmds, error)) << c.line;
        EXPECT_NE(error.find("s.txt:3: "), std::string::npos) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " -> " << error;
        EXPECT_TRUE(cmds.empty());
    }
}

namespace {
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
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_FALSE(o.mount);
    ASSERT_TRUE(parseArgs({"--headless", "--script", "s.txt"}, o, error));
    EXPECT_TRUE(o.mount);
    EXPECT_FALSE(o.seedGiven);
    EXPECT_EQ(o.trace, "");
}

TEST(Options, RejectsBadCommandLines) {
    const std::vector<std::vector<std::string>> bad = {
        {"--headless"},                                        // no script
        {"--headless", "--script"},                            // missing value
        {"--headless", "--script", "s", "--seed", "-1"},
        {"--headless", "--script", "s", "--seed", "4294967296"},
        {"--headless", "--script", "s", "--seed", "12x"},
        {"--headless", "--script", "s", "--bogus"},
        {"--headless", "--script", "s", "--trace", ""},
    };
    for (const auto& args : bad) {
        Options o;
        std::string error;
        EXPECT_FALSE(parseArgs(args, o, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}
