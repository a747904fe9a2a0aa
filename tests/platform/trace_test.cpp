#include <gtest/gtest.h>

#include "Log.h"
#include "Ref.h"
#include "Trace.h"

using namespace plat;

TEST(Trace, EventsCarryClockAndTypedFields) {
    Trace& t = Trace::get();
    t.setCapture(true);
    t.clearCaptured();
    t.setClock(1.5, 90);
    t.event("store").str("key", "Scale_Ratio").real("value", 1.0);
    t.event("sound").str("op", "play").str("file", "a \"b\".mp3").integer("id", 7).boolean("loop", false);
    auto lines = t.captured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"t":1.500,"f":90,"ev":"store","key":"Scale_Ratio","value":1.0})");
    EXPECT_EQ(lines[1], R"({"t":1.500,"f":90,"ev":"sound","op":"play","file":"a \"b\".mp3","id":7,"loop":false})");
    t.setCapture(false);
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
    b->retain();
    EXPECT_EQ(Probe::alive, 2);
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(Probe::alive, 1);
    b->release();
    EXPECT_EQ(Probe::alive, 0);
}
