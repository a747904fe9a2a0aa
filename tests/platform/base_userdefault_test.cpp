/*
 * Checks that the key-value store keeps its values across flushes, damaged files and killed
 * processes. Values live in memory once read; flush() writes them to one file, and setting the
 * path again makes the next access read that file. Most tests therefore set, flush, reload and
 * compare, while the damage tests write the file by hand first. Log and store lines are read back
 * from the captured trace, which is cleared before the step under test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "base/UserDefault.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh store folder; the store is pointed at it.
class StoreTest : public ::testing::Test {
protected:
    // The store is a singleton, so pointing it at a new empty folder is what separates the tests:
    // values of an earlier one are dropped with the old path.
    void SetUp() override {
        setLogEcho(false);
        char tmpl[] = "/tmp/mw_store_XXXXXX";
        dir = mkdtemp(tmpl);
        dir += "/";
        UserDefault::setFilePath(dir);
        Trace::get().setCapture(true);
        Trace::get().clearCaptured();
    }
    void TearDown() override {
        Trace::get().setCapture(false);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Goes around the store, so a test can put any bytes where the store expects its file.
    void writeRaw(const std::string& text) {
        std::ofstream(dir + UserDefault::kFileName, std::ios::binary) << text;
    }
    // Drops the in-memory values so the next access reads the file again.
    void reload() { UserDefault::setFilePath(dir); }
    std::vector<std::string> storeEvents() {
        std::vector<std::string> out;
        for (auto& l : Trace::get().captured())
            if (l.find("\"ev\":\"store\"") != std::string::npos) out.push_back(l.substr(l.find("\"ev\"")));
        return out;
    }
    std::string dir;
};

TEST_F(StoreTest, MissingKeysGiveTheTypedDefaults) {
    auto* u = UserDefault::getInstance();
    EXPECT_FALSE(u->getBoolForKey("nothing"));
    EXPECT_EQ(u->getIntegerForKey("nothing"), 0);
    EXPECT_EQ(u->getFloatForKey("nothing"), 0.0f);
    EXPECT_EQ(u->getDoubleForKey("nothing"), 0.0);
    EXPECT_EQ(u->getStringForKey("nothing"), "");
    EXPECT_TRUE(u->getBoolForKey("nothing", true));
    EXPECT_EQ(u->getIntegerForKey("nothing", 7), 7);
    EXPECT_EQ(u->getFloatForKey("nothing", 2.5f), 2.5f);
    EXPECT_EQ(u->getStringForKey("nothing", "x"), "x");
}

TEST_F(StoreTest, ValuesSurviveFlushAndReloadAndEverySetIsTracedTyped) {
    auto* u = UserDefault::getInstance();
    u->setBoolForKey("isObbLoaded", true);
    u->setIntegerForKey("SpineIndex", -12);
    u->setFloatForKey("Scale_Ratio", 1.0f);
    u->setFloatForKey("AdScaleRatio", 0.75f);
    // 0.1 has no exact binary form, and the comparison after the reload is exact, so the text in
    // the file must carry enough digits to give back the same double.
    u->setDoubleForKey("precise", 0.1);
    u->setStringForKey("1000", "Mom \"x\".atlas");
    // The store events come from the set calls: flushing, reloading and reading add none, so the
    // list at the end has one entry for each set, in order.
    ASSERT_TRUE(u->flush());
    reload();
    EXPECT_TRUE(u->getBoolForKey("isObbLoaded"));
    EXPECT_EQ(u->getIntegerForKey("SpineIndex"), -12);
    EXPECT_EQ(u->getFloatForKey("Scale_Ratio"), 1.0f);
    EXPECT_EQ(u->getFloatForKey("AdScaleRatio"), 0.75f);
    EXPECT_EQ(u->getDoubleForKey("precise"), 0.1);
    EXPECT_EQ(u->getStringForKey("1000"), "Mom \"x\".atlas");
    std::vector<std::string> expected = {
        R"("ev":"store","key":"isObbLoaded","value":true})",
        R"("ev":"store","key":"SpineIndex","value":-12})",
        R"("ev":"store","key":"Scale_Ratio","value":1.0})",
        R"("ev":"store","key":"AdScaleRatio","value":0.75})",
        R"("ev":"store","key":"precise","value":0.1})",
        R"("ev":"store","key":"1000","value":"Mom \"x\".atlas"})",
    };
    EXPECT_EQ(storeEvents(), expected);
}

TEST_F(StoreTest, OddKeysAndValuesRoundTrip) {
    // Texts that would break a file of tags if written as they are: markup, entities, line ends,
    // control characters and the store's own closing tags. The one with a NUL needs its length of
    // 10, or the string would end after three characters.
    const std::vector<std::string> texts = {
        "with space", "123", " leading and trailing ", "quote\"s and 'apos'", "<tag attr=\"1\">",
        "&amp; &lt; literally", "new\nline\r\ttab", "]]>", "</v></e>\n</userDefaultRoot>\n",
        "\xc3\xbcnicode \xe2\x9c\x93", std::string("nul\0inside", 10), "", "&#65;", "\x01\x1f\x7f"};
    auto* u = UserDefault::getInstance();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].find('\0') != std::string::npos) continue;  // keys are C strings
        // The number makes each value differ from its key and from the other values, so mixed-up
        // entries would be noticed.
        u->setStringForKey(texts[i].c_str(), texts[i] + "#" + std::to_string(i));
    }
    // As values all the texts are used, the one with the NUL included, because values are passed
    // as std::string.
    for (size_t i = 0; i < texts.size(); ++i) u->setStringForKey(("value " + std::to_string(i)).c_str(), texts[i]);
    ASSERT_TRUE(u->flush());
    reload();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].find('\0') == std::string::npos) {
            EXPECT_EQ(u->getStringForKey(texts[i].c_str()), texts[i] + "#" + std::to_string(i)) << i;
        }
        EXPECT_EQ(u->getStringForKey(("value " + std::to_string(i)).c_str()), texts[i]) << i;
    }
}

TEST_F(StoreTest, CorruptFilesAreLoggedAndReadAsEmpty) {
    std::string good = UserDefault::serialize({{"a", "1"}, {"b", "two"}});
    // Several of these still hold a complete entry for the key a. Reading is all or nothing, so
    // even an entry in front of the damage must not show up.
    const std::vector<std::string> corrupt = {
        "garbage",
        std::string("\0\xff\xfe\x01", 4),
        good.substr(0, good.size() - 5),               // truncated
        good.substr(0, good.size() / 2),               // cut in the middle of an entry
        "<?xml version=\"1.0\"?><userDefaultRoot><a>1</a></userDefaultRoot>\n",  // foreign layout
        good.substr(0, good.find("<e>")) + "<e><k>a</k><v>&bogus;</v></e>\n</userDefaultRoot>\n",
        good.substr(0, good.find("<e>")) + "<e><k>a</k><v>1</v></e>\nstray</userDefaultRoot>\n",
    };
    for (size_t i = 0; i < corrupt.size(); ++i) {
        writeRaw(corrupt[i]);
        // Only forgets the values. The file is read at the first access below, after the trace has
        // been cleared, so the log line found there belongs to this case.
        reload();
        Trace::get().clearCaptured();
        auto* u = UserDefault::getInstance();
        EXPECT_FALSE(u->hasKey("a")) << i;
        EXPECT_EQ(u->getIntegerForKey("a"), 0) << i;
        bool logged = false;
        for (auto& l : Trace::get().captured()) logged |= l.find("not a valid store") != std::string::npos;
        EXPECT_TRUE(logged) << i;
        // The store works on: the next flush replaces the broken file.
        u->setIntegerForKey("a", 5);
        ASSERT_TRUE(u->flush());
        reload();
        EXPECT_EQ(u->getIntegerForKey("a"), 5) << i;
    }
}

// Things that are not a store file at all: each is logged and read as an
// empty store at once (a FIFO would block the launch, a link to /dev/zero
// would be read without end), and the next flush puts a real store there.
TEST_F(StoreTest, NonFilesAndHugeFilesAreDamagedStoresNotHangs) {
    const std::string path = dir + UserDefault::kFileName;
    // make puts the odd thing at the store's path, logText is the reason the log must give, and
    // flushWorks says if a flush can replace it.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* logText;
        bool flushWorks;
    } cases[] = {
        {"fifo", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "is not a regular file", true},
        {"link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }, "is not a regular file",
         true},
        {"folder", [&] { fs::create_directory(path); }, "is not a regular file", false},
        {"over the size limit",
         [&] {
             // The file is a valid store apart from its size: padding entries up to the limit,
             // then a real entry for a and the closing tag. Only the size check can be the reason
             // that a is not found.
             std::string good = UserDefault::serialize({{"a", "1"}});
             std::string big = good.substr(0, good.find("<e>"));
             while (big.size() <= static_cast<size_t>(UserDefault::kMaxStoreBytes)) big += "<e><k>pad</k><v>0123456789</v></e>\n";
             writeRaw(big + "<e><k>a</k><v>1</v></e>\n</userDefaultRoot>\n");
         },
         "is too large", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Removes a link itself and not what it points to, and clears a folder as well as a file.
        fs::remove_all(path, ec);
        c.make();
        reload();
        Trace::get().clearCaptured();
        auto* u = UserDefault::getInstance();
        EXPECT_FALSE(u->hasKey("a"));
        bool logged = false;
        for (auto& l : Trace::get().captured()) logged |= l.find(c.logText) != std::string::npos;
        EXPECT_TRUE(logged);
        u->setIntegerForKey("a", 5);
        EXPECT_EQ(u->flush(), c.flushWorks);
        // A regular file cannot take the place of a folder, so there is no stored value to read
        // back in that case.
        if (!c.flushWorks) continue;
        reload();
        EXPECT_EQ(u->getIntegerForKey("a"), 5);
        // symlink_status() does not follow links, so this shows that the flush put a file in place
        // of the link and did not write through it.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    }
    std::error_code ec;
    fs::remove_all(path, ec);
}

// Even a store without entries is written with its header and root element, so a file of zero
// bytes is a sign of damage and not of an empty store.
TEST_F(StoreTest, EmptyFileIsCorruptButAnEmptyStoreIsNot) {
    std::map<std::string, std::string> out;
    EXPECT_TRUE(UserDefault::parse(UserDefault::serialize({}), out));
    EXPECT_FALSE(UserDefault::parse("", out));
}

TEST_F(StoreTest, TypesReadAcrossEachOther) {
    auto* u = UserDefault::getInstance();
    u->setIntegerForKey("n", 3);
    u->setBoolForKey("b", true);
    u->setFloatForKey("f", 2.5f);
    EXPECT_TRUE(u->getBoolForKey("n"));
    EXPECT_EQ(u->getIntegerForKey("b"), 1);
    EXPECT_EQ(u->getDoubleForKey("f"), 2.5);
    // The fraction is cut off, not rounded: 2.5 reads as 2.
    EXPECT_EQ(u->getIntegerForKey("f"), 2);
    // Keys built at run time as std::string reach the same entries.
    u->setIntegerForKey(std::string("SpineDataIndexNumber_") + "Mom.atlas", 4);
    EXPECT_EQ(u->getIntegerForKey("SpineDataIndexNumber_Mom.atlas"), 4);
    EXPECT_EQ(u->getIntegerForKey(std::string("n")), 3);
}

// A child process sets a whole generation of values and flushes, over and
// over; it is killed with SIGKILL at a random moment after its first flush of
// the round. Whatever moment the kill hits, the file on disk is one whole
// generation: every key agrees, and no generation is lost once flushed.
TEST_F(StoreTest, KilledWhileFlushingLeavesAWholeStore) {
    // The fixed seed repeats the waiting times, though the exact moment of each kill still depends
    // on the scheduler.
    std::mt19937 rng(1234);
    int lastGeneration = 0;
    for (int round = 0; round < 30; ++round) {
        int pipeFds[2];
        // Lets the child tell the parent that a flush has finished; without it a kill could come
        // before the round has written anything.
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            // The child loops until it is killed, and captured lines would pile up in its memory.
            Trace::get().setCapture(false);
            auto* u = UserDefault::getInstance();
            // The parent does not touch the store during the rounds, so each child loads what the
            // last one left on disk and counts on from there.
            int g = u->getIntegerForKey("generation");
            for (;;) {
                ++g;
                // Length and letter follow from the generation, so the parent can work out the
                // expected text: generation 10 gives 103000 times the letter k. The size also
                // makes each write longer and thus easier to hit.
                std::string payload(100000 + (g % 7) * 1000, static_cast<char>('a' + g % 26));
                u->setIntegerForKey("generation", g);
                for (int k = 0; k < 20; ++k) u->setIntegerForKey(("key " + std::to_string(k)).c_str(), g * 100 + k);
                u->setStringForKey("payload", payload);
                u->flush();
                char one = 1;
                // _exit() leaves without running the exit handlers and stream flushes that the
                // child has inherited from the test process.
                if (write(pipeFds[1], &one, 1) < 0) _exit(1);
            }
        }
        // With its own copy of the write end closed, the parent reads an end of file if the child
        // dies early, instead of waiting forever.
        close(pipeFds[1]);
        char one;
        ASSERT_EQ(read(pipeFds[0], &one, 1), 1);  // the round's first flush is done
        // Waits between 0 and 7999 microseconds, so the kill falls at different points of the
        // flushes that follow.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 8000));
        kill(pid, SIGKILL);
        int status = 0;
        // Once the child has been waited for, it can no longer write, and the file can be read
        // without a race.
        waitpid(pid, &status, 0);
        close(pipeFds[0]);

        std::ifstream in(dir + UserDefault::kFileName, std::ios::binary);
        ASSERT_TRUE(in);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::map<std::string, std::string> values;
        // Parsed directly and not through the store, which would read a damaged file as empty and
        // hide the failure behind defaults.
        ASSERT_TRUE(UserDefault::parse(text, values)) << "round " << round;
        int g = std::stoi(values.at("generation"));
        // Ties each value to its generation: key 7 of generation 12 must be 1207, so one left over
        // from generation 11 would show.
        for (int k = 0; k < 20; ++k) ASSERT_EQ(std::stoi(values.at("key " + std::to_string(k))), g * 100 + k);
        ASSERT_EQ(values.at("payload"), std::string(100000 + (g % 7) * 1000, static_cast<char>('a' + g % 26)));
        // The byte in the pipe was sent after a flush of at least the next generation, so staying
        // at the old one would mean that a finished flush was lost.
        ASSERT_GT(g, lastGeneration) << "round " << round;
        lastGeneration = g;
    }
    // The leftovers of killed writers are cleared when the store is next
    // read; a temporary of a live process (here: our parent) stays.
    std::string live = std::string(UserDefault::kFileName) + ".tmp." + std::to_string(getppid()) + ".0";
    // A temporary carries the id of the process that writes it. The parent of this process is
    // running, so its file must be treated as still in use.
    std::ofstream(dir + live) << "in flight";
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    // The id belongs to an ended process only after this wait; until then the child remains in the
    // process table.
    waitpid(gone, nullptr, 0);
    std::string dead = std::string(UserDefault::kFileName) + ".tmp." + std::to_string(gone) + ".3";
    std::ofstream(dir + dead) << "<?xml";
    reload();
    // This first access after the reload both reads the store and clears the leftovers, so the
    // folder is listed only afterwards.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("generation"), lastGeneration);
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        EXPECT_TRUE(name == UserDefault::kFileName || name == live) << "stale " << e.path();
    }
    EXPECT_TRUE(fs::exists(dir + live));
    EXPECT_FALSE(fs::exists(dir + dead));
}

TEST_F(StoreTest, FlushIntoAMissingFolderCreatesIt) {
    // Two folder levels are missing, and the path has no slash at its end; the file must still
    // land inside deeper.
    UserDefault::setFilePath(dir + "sub/deeper");
    auto* u = UserDefault::getInstance();
    u->setIntegerForKey("x", 1);
    EXPECT_TRUE(u->flush());
    EXPECT_TRUE(fs::exists(dir + "sub/deeper/" + UserDefault::kFileName));
}

}  // namespace
