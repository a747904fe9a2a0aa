// Mutation fuzzing of the file loaders for a bounded time; run under the
// sanitizer build, any memory fault or undefined behaviour fails the test.
#include <gtest/gtest.h>

#include <cstdio>

#include "Log.h"
#include "MutationFuzzer.h"
#include "PlistReader.h"

using namespace plat;
using fuzz::Bytes;
using fuzz::MutationFuzzer;

namespace {

const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";

std::string plistOf(const std::string& body) { return std::string(kHeader) + body + "\n</plist>\n"; }

std::string dictionarySeed() {
    return plistOf(
        "<dict>\n"
        "  <key>en</key><dict><key>hello</key><string>Hello</string><key>n</key><integer>3</integer></dict>\n"
        "  <key>list</key><array><real>1.5</real><false/><true/><string>&lt;x&amp;y&gt;</string></array>\n"
        "  <key>blob</key><data>\n  SGVsbG8gd29ybGQ=\n  </data>\n"
        "  <key>when</key><date>2020-01-01T00:00:00Z</date>\n"
        "  <key>neg</key><integer>-12</integer>\n"
        "  <key>empty</key><dict/>\n"
        "</dict>");
}

void addPlistTokens(MutationFuzzer& f) {
    for (const char* t : {"<dict>", "</dict>", "<array>", "</array>", "<key>", "</key>", "<string>", "</string>",
                          "<integer>", "</integer>", "<real>", "</real>", "<data>", "</data>", "<true/>", "<false/>",
                          "<dict/>", "<array/>", "<date>", "</date>", "<!--", "-->", "<![CDATA[", "]]>", "&amp;",
                          "&#x41;", "&#65;", "-1", "1e308", "nan", "-9223372036854775809", "18446744073709551616",
                          "</plist>", "<?xml", "?>"})
        f.addToken(t);
}

class LoaderFuzz : public ::testing::Test {
protected:
    void SetUp() override { setLogEcho(false); }
    void TearDown() override { setLogEcho(true); }
};

}  // namespace

TEST_F(LoaderFuzz, PlistReaderSurvivesMutatedInput) {
    MutationFuzzer f(1);
    f.addSeed(fuzz::bytesOf(dictionarySeed()));
    f.addSeed(fuzz::bytesOf(plistOf("<array><integer>1</integer><array><dict/></array></array>")));
    addPlistTokens(f);
    auto st = f.run(
        [](const Bytes& in) {
            PlistValue v;
            bool ok = PlistReader::parse(in.data(), in.size(), v);
            if (ok) {
                // Walk the tree the way readers do.
                for (auto& kv : v.entries()) {
                    (void)kv.second.asDouble();
                    (void)kv.second.asInt();
                    (void)kv.second.asString();
                }
            }
            return ok;
        },
        MutationFuzzer::secondsPerTarget());
    std::printf("plist: %llu runs, %llu accepted, pool %zu\n", (unsigned long long)st.runs,
                (unsigned long long)st.accepted, st.poolSize);
    EXPECT_GT(st.runs, 100u);
    EXPECT_GT(st.accepted, 1u);
}
