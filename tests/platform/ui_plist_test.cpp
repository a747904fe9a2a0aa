/*
 * Checks PlistReader::parse() and the lookups on the PlistValue tree it fills. Text goes in as a
 * string and a root value comes out, which the tests read by key, by index or by walking down
 * nested arrays. The cases cover values of each kind in one sample, fallbacks for absent or
 * unsuitable entries, and refusal of malformed or too deeply nested input.
 */
#include <gtest/gtest.h>

#include "ui/PlistReader.h"

using namespace plat;

namespace {

// Shared by several tests, which rely on its eight top-level keys, on their order, and on
// maxParticles being first and list last.
const char* kSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>maxParticles</key><integer>50</integer>
  <key>duration</key><real>-1</real>
  <key>negative</key><integer>-7</integer>
  <key>asText</key><string>0.25</string>
  <key>name</key><string>spark.png</string>
  <key>flag</key><true/>
  <key>blob</key><data>AAEC/w==</data>
  <key>list</key><array><integer>1</integer><string>two</string><dict/></array>
</dict>
</plist>
)";

}  // namespace

TEST(PlistReader, ReadsEveryKindOfValue) {
    PlistValue root;
    ASSERT_TRUE(PlistReader::parse(kSample, root));
    ASSERT_TRUE(root.isDict());
    EXPECT_EQ(root.size(), 8u);
    EXPECT_EQ(root.getInt("maxParticles"), 50);
    // An integer element can also be read as a float, and a string holding a number, like asText,
    // converts as well.
    EXPECT_FLOAT_EQ(root.getFloat("maxParticles"), 50.f);
    EXPECT_FLOAT_EQ(root.getFloat("duration"), -1.f);
    EXPECT_EQ(root.getInt("negative"), -7);
    EXPECT_FLOAT_EQ(root.getFloat("asText"), 0.25f);
    EXPECT_EQ(root.getString("name"), "spark.png");
    EXPECT_TRUE(root.getBool("flag"));
    const PlistValue* blob = root.get("blob");
    ASSERT_NE(blob, nullptr);
    // In base64, AAEC gives the bytes 0, 1, 2 and /w== gives the single byte 255.
    EXPECT_EQ(blob->asData(), (std::vector<uint8_t>{0, 1, 2, 255}));
    const PlistValue* list = root.get("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items().size(), 3u);
    EXPECT_EQ(list->items()[1].asString(), "two");
    EXPECT_TRUE(list->items()[2].isDict());
    // Keys keep file order.
    EXPECT_EQ(root.entries().front().first, "maxParticles");
    // Sorted keys would start with asText and end with negative, so these two checks tell file
    // order from sorted order.
    EXPECT_EQ(root.entries().back().first, "list");
}

TEST(PlistReader, MissingKeysAndWrongKindsGiveFallbacks) {
    PlistValue root;
    ASSERT_TRUE(PlistReader::parse(kSample, root));
    EXPECT_EQ(root.get("nope"), nullptr);
    EXPECT_FLOAT_EQ(root.getFloat("nope", 3.5f), 3.5f);
    EXPECT_FLOAT_EQ(root.getFloat("name", 2.f), 2.f);  // text without a number
    // An array has neither a number nor text to offer, so the caller's fallback is returned as it
    // would be for an absent key.
    EXPECT_EQ(root.getInt("list", 9), 9);
    EXPECT_EQ(root.getString("list", "x"), "x");
    // Dictionary access on a non-dictionary is harmless.
    EXPECT_EQ(root.get("list")->get("a"), nullptr);
}

TEST(PlistReader, RefusesBrokenInput) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Well-formed apart from its depth, so only a nesting limit can refuse it. The limit must lie
    // above the 100 arrays accepted in the next test and below these 2000.
    std::string deep = "<plist><dict><key>a</key>";
    for (int i = 0; i < 2000; ++i) deep += "<array>";
    for (int i = 0; i < 2000; ++i) deep += "</array>";
    deep += "</dict></plist>";
    const Case cases[] = {
        {"empty", ""},
        {"not xml", "hello world"},
        {"truncated", std::string(kSample).substr(0, 200)},
        {"unclosed dict", "<plist><dict><key>a</key><integer>1</integer></plist>"},
        {"too deep", deep},
    };
    for (const Case& c : cases) {
        // Starts with a value so that isNone() proves a failed parse clears the output instead of
        // leaving the old content.
        PlistValue v = PlistValue::makeString("before");
        EXPECT_FALSE(PlistReader::parse(c.text, v)) << c.name;
        EXPECT_TRUE(v.isNone()) << c.name;
    }
}

TEST(PlistReader, ModerateNestingIsFine) {
    std::string s = "<plist>";
    for (int i = 0; i < 100; ++i) s += "<array>";
    s += "<integer>4</integer>";
    for (int i = 0; i < 100; ++i) s += "</array>";
    s += "</plist>";
    PlistValue v;
    ASSERT_TRUE(PlistReader::parse(s, v));
    // Walks down the tree that v owns, one array per step, checking the size before taking the
    // first item. After 100 steps it stands on the integer.
    const PlistValue* p = &v;
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(p->isArray());
        ASSERT_EQ(p->items().size(), 1u);
        p = &p->items()[0];
    }
    EXPECT_EQ(p->asInt(), 4);
}
