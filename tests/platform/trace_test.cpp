/*
 * Checks the JSON lines the trace writer captures, its string quoting, and the moment a pooled
 * object dies. The first test drives the shared Trace instance, so it empties the capture before
 * writing and turns capture off at the end. The last test counts live objects through a static
 * counter.
 */
#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/Ref.h"
#include "base/Trace.h"

using namespace plat;

TEST(Trace, EventsCarryClockAndTypedFields) {
    Trace& t = Trace::get();
    t.setCapture(true);
    t.clearCaptured();
    // The clock set here stamps both later events: 1.5 becomes "t":1.500, with three decimals, and
    // 90 becomes "f".
    t.setClock(1.5, 90);
    t.event("store").str("key", "Scale_Ratio").real("value", 1.0);
    t.event("sound").str("op", "play").str("file", "a \"b\".mp3").integer("id", 7).boolean("loop", false);
    auto lines = t.captured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"t":1.500,"f":90,"ev":"store","key":"Scale_Ratio","value":1.0})");
    EXPECT_EQ(lines[1], R"({"t":1.500,"f":90,"ev":"sound","op":"play","file":"a \"b\".mp3","id":7,"loop":false})");
    t.setCapture(false);
}

// Every line is valid UTF-8 JSON: well-formed sequences pass as they are,
// anything else (a garbage file name from a damaged pack) becomes U+FFFD.
TEST(Trace, StringsAreAlwaysValidUtf8) {
    // Each byte that cannot be decoded yields its own mark, so the cut sequence E2 82 gives two
    // marks, not one.
    const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\xB4", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\xB4"},
        {"\x89PNG", bad + "PNG"},
        {"a\x80" "b", "a" + bad + "b"},                       // stray continuation byte
        {"\xC0\xAF", bad + bad},                           // overlong '/'
        {"\xED\xA0\x80", bad + bad + bad},                 // surrogate
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},       // past U+10FFFF
        {"cut \xE2\x82", "cut " + bad + bad},              // sequence cut short at the end
        {"\xFF\x01", bad + "\\u0001"},
    };
    for (const Case& c : cases) EXPECT_EQ(Trace::quote(c.in), "\"" + c.out + "\"") << c.in;
}

namespace {
struct Probe : Ref {
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
};
int Probe::alive = 0;
}  // namespace

TEST(Ref, AutoreleasedObjectLivesUntilTheDrainUnlessRetained) {
    auto* a = new Probe;
    a->autorelease();
    auto* b = new Probe;
    b->autorelease();
    // This second reference outlasts the pool's: clear() takes b from two to one, and the release
    // below takes it to zero.
    b->retain();
    EXPECT_EQ(Probe::alive, 2);
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(Probe::alive, 1);
    b->release();
    EXPECT_EQ(Probe::alive, 0);
}
