/*
 * Checks how file names are resolved, read and written on a small tree in a temporary folder. The
 * tree holds the same names in several places with different contents, so the text that is read
 * tells which folder was used. FileUtils is a process-wide singleton: the fixture saves its paths,
 * points them into the tree and puts them back afterwards. Writes are also followed through the
 * captured trace, where a file is named relative to the writable folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Trace.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        // mkdtemp() replaces the X characters in place, so it needs a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/mw_files_XXXXXX";
        root = mkdtemp(tmpl);
        root += "/";
        fu = FileUtils::getInstance();
        // Saved before anything is changed, so that TearDown() can restore what other tests in
        // this process rely on.
        saved = fu->getSearchPaths();
        savedRoot = fu->getDefaultResourceRootPath();
        savedWritable = fu->getWritablePath();
        fu->setSearchPaths({});
        fu->setDefaultResourceRootPath(root + "apk");
        fu->setWritablePath(root + "data");
        put("apk/Splash.png", "apk splash");
        put("apk/only_apk.png", "apk only");
        put("obb/ZUV/Splash.png", "obb splash");
        put("obb/ZUV/Level_1_1.png", "level");
        put("second/Level_1_1.png", "second level");
        put("apk/rel/inside.txt", "relative search path");
        Trace::get().setCapture(true);
        Trace::get().clearCaptured();
    }
    void TearDown() override {
        Trace::get().setCapture(false);
        fu->setSearchPaths(saved);
        fu->setDefaultResourceRootPath(savedRoot);
        fu->setWritablePath(savedWritable);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Writes with a plain stream and not through FileUtils, so the files of the tree leave no file
    // events in the trace.
    void put(const std::string& rel, const std::string& text) {
        fs::create_directories(fs::path(root + rel).parent_path());
        std::ofstream(root + rel) << text;
    }
    std::vector<std::string> fileEvents() {
        std::vector<std::string> out;
        // Keeps a line from its ev field on, which drops the changing prefix together with the
        // opening brace.
        for (auto& l : Trace::get().captured())
            if (l.find("\"ev\":\"file\"") != std::string::npos) out.push_back(l.substr(l.find("\"ev\"")));
        return out;
    }
    std::string root;
    FileUtils* fu = nullptr;
    std::vector<std::string> saved;
    std::string savedRoot, savedWritable;
};

TEST_F(FilesTest, SearchPathsComeFirstAndTheDefaultRootStaysBehind) {
    EXPECT_EQ(fu->getStringFromFile("Splash.png"), "apk splash");
    fu->setSearchPaths({root + "obb/ZUV"});
    EXPECT_EQ(fu->getSearchPaths(), std::vector<std::string>{root + "obb/ZUV/"});
    EXPECT_EQ(fu->fullPathForFilename("Splash.png"), root + "obb/ZUV/Splash.png");
    EXPECT_EQ(fu->getStringFromFile("only_apk.png"), "apk only");  // the root is still searched
    // With true the folder goes to the front and hides the Level_1_1.png of the folder mounted
    // before it.
    fu->addSearchPath(root + "second", true);
    EXPECT_EQ(fu->getStringFromFile("Level_1_1.png"), "second level");
    // The path was stored with a slash at its end and is given without one here, yet it counts as
    // the same entry.
    fu->addSearchPath(root + "second", true);  // no duplicates
    EXPECT_EQ(fu->getSearchPaths().size(), 2u);
    // Replacing the list drops the earlier entries.
    fu->setSearchPaths({root + "obb/ZUV/"});
    EXPECT_EQ(fu->getStringFromFile("Level_1_1.png"), "level");
    // A relative entry is relative to the default root.
    fu->addSearchPath("rel");
    EXPECT_EQ(fu->getStringFromFile("inside.txt"), "relative search path");
}

TEST_F(FilesTest, MissingNamesResolveToNothing) {
    fu->setSearchPaths({root + "obb/ZUV"});
    // The empty name would otherwise resolve to a search folder itself, and the last name puts a
    // slash behind a regular file.
    for (const char* name : {"", "nope.png", "ZUV", "../apk/Splash.png/"}) {
        EXPECT_EQ(fu->fullPathForFilename(name), "") << name;
        EXPECT_FALSE(fu->isFileExist(name)) << name;
        EXPECT_TRUE(fu->getDataFromFile(name).empty()) << name;
    }
    EXPECT_FALSE(fu->isFileExist("obb"));  // a folder is not a file
    // -1 keeps a missing file apart from an empty one.
    EXPECT_EQ(fu->getFileSize("nope.png"), -1);
    EXPECT_EQ(fu->getFileSize("Splash.png"), 10);
}

TEST_F(FilesTest, AbsolutePathsPassThroughWhenTheyExist) {
    EXPECT_EQ(fu->fullPathForFilename(root + "second/Level_1_1.png"), root + "second/Level_1_1.png");
    EXPECT_EQ(fu->fullPathForFilename(root + "second/none.png"), "");
}

TEST_F(FilesTest, WritablePathEndsWithSeparatorAndWritesAreTracedRelativeToIt) {
    EXPECT_EQ(fu->getWritablePath(), root + "data/");
    EXPECT_TRUE(fs::is_directory(root + "data"));
    std::vector<uint8_t> bytes(1234, 7);
    ASSERT_TRUE(fu->writeDataToFile(bytes, fu->getWritablePath() + "Image_Save.png"));
    ASSERT_TRUE(fu->writeStringToFile("hello", "sub/dir/note.txt"));  // relative: inside the writable folder
    // An absolute path outside the writable folder is written but not traced, so only two events
    // are expected below.
    ASSERT_TRUE(fu->writeStringToFile("outside", root + "elsewhere.txt"));
    EXPECT_EQ(fu->getDataFromFile(fu->getWritablePath() + "Image_Save.png"), bytes);
    EXPECT_EQ(fu->getStringFromFile(root + "data/sub/dir/note.txt"), "hello");
    EXPECT_EQ(fu->getStringFromFile(root + "elsewhere.txt"), "outside");
    std::vector<std::string> expected = {R"("ev":"file","name":"Image_Save.png","bytes":1234})",
                                         R"("ev":"file","name":"sub/dir/note.txt","bytes":5})"};
    EXPECT_EQ(fileEvents(), expected);
    // Replacing a file leaves no temporaries behind.
    ASSERT_TRUE(fu->writeStringToFile("again", "Image_Save.png"));
    EXPECT_EQ(fu->getStringFromFile(root + "data/Image_Save.png"), "again");
    int entries = 0;
    // Counts regular files directly in the folder. note.txt lies deeper, so a temporary left
    // behind would make this 2.
    for (auto& e : fs::directory_iterator(root + "data")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST_F(FilesTest, ReportedFilesAreTracedOnlyInsideTheWritableFolder) {
    // Placed without FileUtils, so its event can only come from reportWrittenFile(). The other two
    // reports add none: one file lies outside the writable folder and one does not exist.
    put("data/CaptureImg.png", "12345678");
    FileUtils::reportWrittenFile(root + "data/CaptureImg.png");
    FileUtils::reportWrittenFile(root + "apk/Splash.png");
    FileUtils::reportWrittenFile(root + "data/missing.png");
    std::vector<std::string> expected = {R"("ev":"file","name":"CaptureImg.png","bytes":8})"};
    EXPECT_EQ(fileEvents(), expected);
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFileAndReportsFalse) {
    ASSERT_TRUE(fu->writeStringToFile("old", "keep.txt"));
    // Missing folders are created for a relative name, as for sub/dir/note.txt above, but not for
    // this absolute path outside the writable folder.
    EXPECT_FALSE(fu->writeStringToFile("new", root + "no/such/folder/keep.txt"));
    EXPECT_EQ(fu->getStringFromFile(root + "data/keep.txt"), "old");
    EXPECT_FALSE(fu->writeStringToFile("x", ""));
}

}  // namespace
