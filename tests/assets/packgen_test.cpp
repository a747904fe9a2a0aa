// The pack generator's manifest lists: continuation lines extend a skeleton
// entry from any list; a slot, animation or pose named twice must agree; a
// pose holds bones away from their places while its animation plays.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <string>

#include "TraceText.h"

namespace fs = std::filesystem;

namespace {

struct PackRun {
    int exitCode = -1;
    std::string output, json;
};

// Writes the lists (file name -> text) into a fresh folder and runs packgen on them.
PackRun packgen(const std::map<std::string, std::string>& lists, const std::string& skeleton = "Mom") {
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() / ("mw_packgen_" + std::to_string(getpid()) + "_" +
                                                      std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir / "manifest");
    for (const auto& [name, text] : lists) std::ofstream(dir / "manifest" / name) << text;
    const std::string cmd = std::string("'") + MW_PACKGEN + "' --manifest '" + (dir / "manifest").string() +
                            "' --out '" + (dir / "out").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    PackRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = tracetext::readAll(dir / "out.txt");
    r.json = tracetext::readAll(dir / "out" / "ZUV" / (skeleton + ".json"));
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

const std::string kEntry = "# shared\nMom | skeleton | size=200x300 | slots=body:100x100@0,50 | anims=Idle:2\n";

TEST(Packgen, ContinuationLinesExtendTheEntryFromAnyListInAnyOrder) {
    // "a.txt" is read before the entry's list, "z.txt" after it.
    const PackRun r = packgen({{"a.txt", "+ Mom | slots=cap:60x30@0,120 | anims=Happy:1.5\n"},
                           {"shared.txt", kEntry + "# level 5 adds:\n+ Mom | anims=Idle:2,Swim:1\n"},
                           {"z.txt", "+ Mom | slots=body:100x100@0,50;arm:20x80@40,60\n"}});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* name : {"\"body\"", "\"cap\"", "\"arm\"", "\"Idle\"", "\"Happy\"", "\"Swim\""})
        EXPECT_NE(r.json.find(name), std::string::npos) << name << "\n" << r.json;
    // A slot named twice with the same value is one slot.
    const size_t from = r.json.find("\"slots\":["), to = r.json.find(']', from);
    ASSERT_NE(from, std::string::npos);
    const std::string slots = r.json.substr(from, to - from);
    size_t bodies = 0;
    for (size_t p = slots.find("{\"name\":\"body\""); p != std::string::npos; p = slots.find("{\"name\":\"body\"", p + 1))
        ++bodies;
    EXPECT_EQ(bodies, 1u) << slots;
}

// A pose holds the named bones away from their places for the whole of its
// animation, next to the sway every animation has; other animations leave
// those bones where they stand.
TEST(Packgen, APoseHoldsItsBonesOffsetThroughItsAnimation) {
    const PackRun r = packgen({{"shared.txt", "Mom | skeleton | size=200x300 | slots=body:100x100@0,50;a:10x10@0,0;"
                                              "b:10x10@0,0;c:10x10@0,0;head:60x60@0,250 | anims=Idle:2,Sit:2\n"},
                               {"home.txt", "+ Mom | poses=Sit:head@30,-120+body@5,-10\n"}});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t sit = r.json.find("\"Sit\":{");
    ASSERT_NE(sit, std::string::npos) << r.json;
    const std::string idle = r.json.substr(r.json.find("\"Idle\":{"), sit - r.json.find("\"Idle\":{"));
    const std::string posed = r.json.substr(sit);
    EXPECT_NE(posed.find("\"head\":{\"translate\":[{\"time\":0,\"x\":30,\"y\":-120},{\"time\":2,\"x\":30,\"y\":-120}]}"),
              std::string::npos)
        << posed;
    // The body keeps its sway and holds its offset too.
    EXPECT_NE(posed.find("\"body\":{\"rotate\":"), std::string::npos) << posed;
    EXPECT_NE(posed.find("\"translate\":[{\"time\":0,\"x\":5,\"y\":-10}"), std::string::npos) << posed;
    EXPECT_EQ(idle.find("\"head\""), std::string::npos) << idle;
}

struct Refusal {
    const char* name;
    std::map<std::string, std::string> lists;
    std::vector<std::string> said;  // parts of the message
};

class PackgenRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PackgenRefusal, IsRefusedWithWhereItStands) {
    const PackRun r = packgen(GetParam().lists);
    EXPECT_NE(r.exitCode, 0);
    for (const auto& part : GetParam().said) EXPECT_NE(r.output.find(part), std::string::npos) << part << "\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PackgenRefusal,
    ::testing::Values(
        Refusal{"ASlotWithTwoSizes",
                {{"shared.txt", kEntry}, {"tummy.txt", "# tummy\n\n+ Mom | slots=body:90x100@0,50\n"}},
                {"tummy.txt:3", "shared.txt:2", "body"}},
        Refusal{"AnAnimationWithTwoLengths",
                {{"shared.txt", kEntry + "+ Mom | anims=Idle:3\n"}},
                {"shared.txt:3", "shared.txt:2", "Idle"}},
        Refusal{"APoseWithTwoOffsets",
                {{"shared.txt", kEntry + "+ Mom | poses=Idle:body@0,-10\n+ Mom | poses=Idle:body@0,-20\n"}},
                {"shared.txt:3", "shared.txt:4", "Idle"}},
        Refusal{"APoseWithoutItsOffset", {{"shared.txt", kEntry + "+ Mom | poses=Idle:body\n"}}, {"Idle"}},
        Refusal{"AGlyphWithoutItsText", {{"shared.txt", "N.png | glyph | 30x36\n"}}, {"shared.txt:1", "N.png"}},
        Refusal{"NoEntryToContinue", {{"shared.txt", kEntry + "+ Dad | anims=Idle:2\n"}}, {"shared.txt:3", "Dad"}},
        Refusal{"AnotherOption", {{"shared.txt", kEntry + "+ Mom | size=10x10\n"}}, {"shared.txt:3"}}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

}  // namespace
