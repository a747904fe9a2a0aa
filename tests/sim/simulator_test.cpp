// Runs the maplewhisk program on small scripts and checks its trace, exit
// code and output files.
#include <gtest/gtest.h>

#include "SimRun.h"
#include "TraceText.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using tracetext::env;
using tracetext::readAll;

// getline drops the newline and yields no empty last element for a text that ends in one, so this
// undoes joined() exactly.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Each test works in a temporary folder of its own. run() plays a script and stores the trace and
// output there under a tag, and trace(), events() and output() read them back by that tag, so they
// are called after run(). Runs with the same tag share a data folder and overwrite each other's
// results; different tags keep runs apart.
class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        binary = env("MW_BINARY");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use binary
        // without checking it again.
        ASSERT_FALSE(binary.empty()) << "MW_BINARY not set";
        char tmpl[] = "/tmp/mw_sim_XXXXXX";
        // mkdtemp writes the final name into its argument, which is why the template is a local
        // array and not a literal.
        dir = mkdtemp(tmpl);
        // With the slash in place, the tests build paths by plain appending.
        dir += "/";
        assets = dir + "assets";
        fs::create_directories(assets + "/ZUV");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form reports a failed removal through ec instead of throwing out of
        // TearDown. If SetUp stopped early, dir is empty and nothing is removed.
        fs::remove_all(dir, ec);
    }
    // Runs the program with a script on the test's (empty) asset folder;
    // returns the exit code and keeps the trace and output under `tag`.
    int run(const std::string& script, const std::string& extra = "", const std::string& tag = "run") {
        simrun::Options o;
        // Read at the time of the call, so a test can point assets elsewhere before it runs a
        // script.
        o.assets = assets;
        o.args = extra;
        o.workDir = dir;
        // The program quotes this name in its errors, which is why tests with the default tag look
        // for "run.txt:2:".
        o.scriptName = tag + ".txt";
        // The data folder follows the tag: a second run with the same tag finds the store the
        // first one left.
        o.data = dir + "data_" + tag;
        const simrun::Result r = simrun::run(script, o);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the test reads it.
        std::ofstream(dir + tag + ".jsonl") << joined(r.trace);
        std::ofstream(dir + tag + ".out") << r.output;
        return r.exitCode;
    }
    static std::string joined(const std::vector<std::string>& ls) {
        std::string out;
        for (const auto& l : ls) out += l + "\n";
        return out;
    }
    std::vector<std::string> trace(const std::string& tag = "run") { return lines(readAll(dir + tag + ".jsonl")); }
    std::vector<std::string> events(const std::string& ev, const std::string& tag = "run") {
        std::vector<std::string> out;
        for (auto& l : trace(tag))
            if (l.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(l);
        return out;
    }
    std::string output(const std::string& tag = "run") { return readAll(dir + tag + ".out"); }

    std::string binary, dir, assets;
};

TEST_F(SimulatorTest, InputCommandsAreTracedInFrameOrder) {
    ASSERT_EQ(run("# tiny\nwait 0.5\ntap 100 200\ndrag 10 10 40 70 0.05\nback\nbackground\nforeground\n"
                  "down 5 6 2\nmove 7 8 2\nup 7 8 2\nframes 3\n"),
              0)
        << output();
    // The clock is the frame divided by 60, to three decimals: frame 31 gives 0.517. The mount on
    // frame 0 comes from the program, as the script has none. The drag of 0.05 s makes three moves
    // of (10, 20) each, and its up repeats the last point. Background and foreground take no
    // frame, so they share frame 38 with the next down.
    std::vector<std::string> expected = {
        R"({"t":0.000,"f":0,"ev":"input","kind":"mount","dir":")" + assets + R"("})",
        R"({"t":0.500,"f":30,"ev":"input","kind":"down","x":100,"y":200,"id":0})",
        R"({"t":0.517,"f":31,"ev":"input","kind":"up","x":100,"y":200,"id":0})",
        R"({"t":0.533,"f":32,"ev":"input","kind":"down","x":10,"y":10,"id":0})",
        R"({"t":0.550,"f":33,"ev":"input","kind":"move","x":20,"y":30,"id":0})",
        R"({"t":0.567,"f":34,"ev":"input","kind":"move","x":30,"y":50,"id":0})",
        R"({"t":0.583,"f":35,"ev":"input","kind":"move","x":40,"y":70,"id":0})",
        R"({"t":0.600,"f":36,"ev":"input","kind":"up","x":40,"y":70,"id":0})",
        R"({"t":0.617,"f":37,"ev":"input","kind":"back"})",
        R"({"t":0.633,"f":38,"ev":"input","kind":"background"})",
        R"({"t":0.633,"f":38,"ev":"input","kind":"foreground"})",
        R"({"t":0.633,"f":38,"ev":"input","kind":"down","x":5,"y":6,"id":2})",
        R"({"t":0.650,"f":39,"ev":"input","kind":"move","x":7,"y":8,"id":2})",
        R"({"t":0.667,"f":40,"ev":"input","kind":"up","x":7,"y":8,"id":2})",
    };
    EXPECT_EQ(events("input"), expected);
    // The first scene is running from the first frame on.
    auto scenes = events("scene");
    ASSERT_FALSE(scenes.empty());
    // rfind from position 0 compared with 0 is a "starts with" test; the rest of the line is left
    // open.
    EXPECT_EQ(scenes[0].rfind(R"({"t":0.017,"f":1,"ev":"scene")", 0), 0u) << scenes[0];
    // Every line carries the clock and an event kind.
    for (auto& l : trace()) EXPECT_EQ(l.rfind("{\"t\":", 0), 0u) << l;
}

TEST_F(SimulatorTest, RunsAreRepeatable) {
    const char* script = "wait 1\ntap 512 384\nwait 1\nback\nwait 0.5\n";
    // Separate tags give each run a fresh data folder. With a shared one, the second run would
    // start from the first one's store and could differ for that reason.
    ASSERT_EQ(run(script, "", "a"), 0) << output("a");
    ASSERT_EQ(run(script, "", "b"), 0) << output("b");
    // The seeded run is only required to succeed; its trace is not compared, as another seed may
    // or may not change it.
    ASSERT_EQ(run(script, "--seed 5", "c"), 0) << output("c");
    EXPECT_EQ(trace("a"), trace("b"));
    // Two empty traces would also be equal, so the comparison above needs this to mean something.
    EXPECT_FALSE(trace("a").empty());
}

TEST_F(SimulatorTest, FailuresToRunExitNonZero) {
    // A script error must name file and line, an option error the option. Some scripts fail while
    // being parsed, such as "jump"; others are well formed and fail when the step is carried out,
    // such as the shot into /proc or level 13.
    struct Case {
        const char* script;
        const char* extra;
        const char* message;
    } cases[] = {
        {"wait 1\njump 3\n", "", "run.txt:2: unknown command 'jump'"},
        {"wait 1\ntap 1\n", "", "run.txt:2: usage: tap X Y"},
        {"wait 1\n", "--seed nope", "--seed"},
        {"wait 1\n", "--bogus", "unknown option '--bogus'"},
        {"shot /proc/no/such/dir/x.png\n", "", "run.txt:1: shot"},
        {"host NoSuchEntryPoint 1\n", "", "run.txt:1: host"},
        {"wait 0.1\nlevel 13\n", "", "run.txt:2: level: there is no level 13"},
        {"level -1\n", "", "run.txt:1: level: there is no level -1"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(run(c.script, c.extra), 0) << c.script;
        EXPECT_NE(output().find(c.message), std::string::npos) << c.script << "\n" << output();
    }
    // A missing script file.
    std::string cmd = "'" + binary + "' --headless --script " + dir + "none.txt >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    // system() returns a wait status, not an exit code. WIFEXITED comes first because a death by
    // signal also gives a non-zero status, and that must not pass as an orderly failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

// A path the file system refuses (a name over 255 bytes, a path over
// PATH_MAX, a symlink loop) is a clear error and a non-zero exit, never an
// uncaught exception.
TEST_F(SimulatorTest, PathsTheFileSystemRefusesAreErrorsNotAborts) {
    // A link to itself: any path below it, such as loop/x, fails to resolve. The relative paths in
    // the cases work because the program runs in the test's folder.
    fs::create_symlink("loop", dir + "loop");
    // One component of 300 bytes breaks the limit for a single name, while deep keeps each
    // component short and breaks the limit for the whole path: 2500 times "d/" is 5000 bytes
    // against Linux's 4096.
    const std::string longName(300, 'n');
    std::string deep;
    while (deep.size() < 5000) deep += "d/";
    // The options are tried with a harmless script and the shot and tree paths with no extra
    // option, so each row has one possible cause of failure.
    struct Case {
        std::string script;
        std::string extra;
        const char* message;
    } cases[] = {
        {"wait 0.1\n", "--data " + longName, "cannot use the data folder"},
        {"wait 0.1\n", "--data loop/x", "cannot use the data folder"},
        {"wait 0.1\n", "--data " + deep, "cannot use the data folder"},
        {"wait 0.1\n", "--trace " + longName + "/t.jsonl", "cannot write the trace"},
        {"wait 0.1\n", "--trace loop/t.jsonl", "cannot write the trace"},
        {"wait 0.1\n", "--assets " + longName, "cannot use the asset folder"},
        {"wait 0.1\n", "--assets loop/a", "cannot use the asset folder"},
        {"shot " + longName + "/x.png\n", "", "run.txt:1: shot: cannot save the frame"},
        {"shot loop/x.png\n", "", "run.txt:1: shot: cannot save the frame"},
        {"tree " + deep + "t.json\n", "", "run.txt:1: tree: cannot write the tree"},
        {"tree loop/t.json\n", "", "run.txt:1: tree: cannot write the tree"},
    };
    for (const auto& c : cases) {
        // The harness gives --data and --assets first; a later one wins.
        EXPECT_EQ(run(c.script, c.extra), 1) << c.script << c.extra.substr(0, 40) << "\n" << output();
        EXPECT_NE(output().find(c.message), std::string::npos) << c.script << "\n" << output();
    }
}

TEST_F(SimulatorTest, ShotSavesAPngAndTreeDumpsTheRunningScene) {
    // The test does not create the folder out itself; both commands write into it by a relative
    // path.
    ASSERT_EQ(run("wait 0.1\nshot out/frame.png\ntree out/tree.json\n"), 0) << output();
    std::string png = readAll(dir + "out/frame.png");
    // The fields read below end at byte 24, so this check must stop the test before they are
    // indexed.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // PNG stores numbers with the high byte first. Each char goes through uint8_t because char may
    // be signed, and a byte of 0x80 or more would otherwise spread its sign over the upper bits.
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    // After the 8-byte signature come the header chunk's length and type, 4 bytes each, which puts
    // the width at 16 and the height at 20. 1024 is stored as 00 00 04 00.
    EXPECT_EQ(be32(16), 1024u);
    EXPECT_EQ(be32(20), 768u);
    std::string tree = readAll(dir + "out/tree.json");
    EXPECT_EQ(tree.rfind("{\n  \"class\": \"", 0), 0u) << tree;
    for (const char* field : {"\"tag\": ", "\"position\": [", "\"scale\": [", "\"rotation\": ", "\"opacity\": ",
                              "\"visible\": ", "\"z\": ", "\"children\": ["})
        EXPECT_NE(tree.find(field), std::string::npos) << field;
    // The shot and the tree are tool output, not the game's files.
    EXPECT_TRUE(events("file").empty());
}

TEST_F(SimulatorTest, NoMountLeavesTheMountToTheScript) {
    ASSERT_EQ(run("wait 0.5\nmount other\nwait 0.1\n", "--no-mount"), 0) << output();
    auto mounts = events("input");
    // One event in total: the option has suppressed the mount on frame 0 seen in the input test.
    ASSERT_EQ(mounts.size(), 1u);
    // The relative name is traced as a full path under the working folder. The test never creates
    // that folder, so the trace shows the request and not a successful mount.
    EXPECT_EQ(mounts[0], R"({"t":0.500,"f":30,"ev":"input","kind":"mount","dir":")" + dir + R"(other"})");
}

TEST_F(SimulatorTest, TheDataFolderDefaultsToAFreshTemporaryFolder) {
    std::ofstream(dir + "s.txt") << "wait 0.1\n";
    fs::create_directories(dir + "tmp");
    // Built by hand because run() sets a data folder, which would hide the default. TMPDIR steers
    // the temporary folder into the test's own, where it can be counted and is removed with the
    // rest.
    std::string cmd = "cd '" + dir + "' && TMPDIR='" + dir + "tmp' '" + binary + "' --headless --script s.txt --assets '" +
                      assets + "' >/dev/null 2>&1";
    // The same command twice: a fixed folder name would leave one folder behind instead of two.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Two runs, two folders, each with its trace.
    int folders = 0;
    for (auto& e : fs::directory_iterator(dir + "tmp")) {
        EXPECT_EQ(e.path().filename().string().rfind("maplewhisk-", 0), 0u) << e.path();
        EXPECT_TRUE(fs::exists(e.path() / "trace.jsonl")) << e.path();
        ++folders;
    }
    EXPECT_EQ(folders, 2);
    // With no --trace, the trace belongs in the data folder and must not land in the working
    // folder.
    EXPECT_FALSE(fs::exists(dir + "trace.jsonl"));
}

// The data folder keeps the store between runs; a broken store file is
// logged, read as empty and replaced.
TEST_F(SimulatorTest, TheStoreOutlivesARunAndABrokenStoreIsReadAsEmpty) {
    // This is the data folder of the default tag, made ahead so that the first run finds a store
    // in it.
    fs::create_directories(dir + "data_run");
    // The XML stops in the middle of a key, as a file would after an interrupted write.
    std::ofstream(dir + "data_run/UserDefault.xml") << "<?xml version=\"1.0\"?><userDefaultRoot><e><k>Scal";
    ASSERT_EQ(run("wait 1\n"), 0) << output();
    bool logged = false;
    for (auto& l : events("log")) logged |= l.find("not a valid store") != std::string::npos;
    EXPECT_TRUE(logged) << output();
    // The game wrote its launch defaults; they are on disk, whole.
    std::string store = readAll(dir + "data_run/UserDefault.xml");
    EXPECT_NE(store.find("<k>Scale_Ratio</k><v>1</v>"), std::string::npos) << store;
    // The closing tag and its newline are 19 characters, so finding them at size - 19 means the
    // file ends there with nothing cut off or added. A missing tag gives npos and fails.
    EXPECT_EQ(store.rfind("</userDefaultRoot>\n"), store.size() - 19);
    // Same tag, so this run reads the file the first one wrote. Silence in the log now shows that
    // the broken store was replaced and not just ignored.
    ASSERT_EQ(run("wait 1\n"), 0) << output();
    for (auto& l : events("log")) EXPECT_EQ(l.find("not a valid store"), std::string::npos) << l;
}

// The demo of the README: from the splash through the title to the level
// screen. Meaningful once the game's shell is linked; skipped before.
TEST_F(SimulatorTest, DemoScriptReachesTheLevelScreen) {
    std::string source = env("MW_SOURCE");
    std::string packs = env("MW_ASSETS");
    ASSERT_FALSE(source.empty());
    std::string script = readAll(source + "/app/scripts/demo.txt");
    ASSERT_FALSE(script.empty());
    // Replaces the empty asset folder from SetUp; run() picks it up, and the demo needs real
    // textures and skeletons.
    assets = packs;
    ASSERT_EQ(run(script), 0) << output();
    // The names are joined into one string, so the searches show that each screen came up but not
    // in which order.
    std::string names;
    for (auto& l : events("scene")) names += l.substr(l.find("\"name\":")) + " ";
    if (names.find("SplashScreen") == std::string::npos) GTEST_SKIP() << "no game shell linked yet: " << names;
    EXPECT_NE(names.find("MainScreen"), std::string::npos) << names;
    EXPECT_NE(names.find("LevelScreen"), std::string::npos) << names;
    // The demo script saves its files by relative names, which land in the test's folder.
    EXPECT_TRUE(fs::exists(dir + "title.png"));
    EXPECT_TRUE(fs::exists(dir + "levels.png"));
    EXPECT_NE(readAll(dir + "levels.json").find("\"class\": \"LevelScreen\""), std::string::npos);
    std::string title = readAll(dir + "title.json");
    EXPECT_NE(title.find("\"texture\": \"MainScreen_Play.png\""), std::string::npos);
    EXPECT_NE(title.find("\"skeleton\": \"Photoshoot View.json\""), std::string::npos);
}

// `host METHOD ARG` reaches the entry points the game registers.
TEST_F(SimulatorTest, HostCommandCallsTheGamesEntryPoints) {
    // A short run first, only to see which scene opens. The emptiness test must stand before the
    // [0] in the condition below, which relies on || stopping there.
    ASSERT_EQ(run("wait 0.1\n", "--no-mount", "probe"), 0) << output("probe");
    if (events("scene", "probe").empty() || events("scene", "probe")[0].find("SplashScreen") == std::string::npos)
        GTEST_SKIP() << "no game shell linked yet";
    // Without --no-mount the program's own mount could account for the flag and the log line, and
    // the host call would prove nothing.
    ASSERT_EQ(run("wait 0.5\nhost saveShareCallback\nhost getMountFilePath " + assets + "\nwait 0.1\n",
                  "--no-mount"),
              0)
        << output();
    auto logs = events("log");
    auto has = [&](const std::string& text) {
        for (auto& l : logs)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("\"text\":\"Sharing Done\"")) << output();
    EXPECT_TRUE(has("getMountFilePath : " + assets + "/ZUV")) << output();
    bool obb = false;
    // One record with true is enough, wherever it stands, as the flag may be cleared again later
    // in the run.
    for (auto& l : events("store")) obb |= l.find("\"key\":\"isObbLoaded\",\"value\":true") != std::string::npos;
    EXPECT_TRUE(obb);

    // `level N` opens the level through the level table's iris.
    ASSERT_EQ(run("wait 1\nlevel 3\nwait 1\n", "", "level"), 0) << output("level");
    auto scenes = events("scene", "level");
    // Guards the index size() - 2 below, which would wrap around for a shorter list.
    ASSERT_GE(scenes.size(), 2u);
    // The transition is traced as a scene of its own just before the scene it leads to, so it is
    // the last but one when the iris has finished.
    EXPECT_NE(scenes[scenes.size() - 2].find("\"name\":\"TransitionRoundFade\""), std::string::npos);
    // The level's name is left open; it is enough that the run did not end back on the title.
    EXPECT_EQ(scenes.back().find("MainScreen"), std::string::npos) << scenes.back();
}

}  // namespace
