// Skeleton-slot helpers: showing and hiding parts by name and by part of a
// name, the mother's unused parts, animation lengths.
#include "ShellFixture.h"
#include "SlotHelpers.h"

using namespace plat;
using shelltest::ShellTest;

namespace {

// Checks the helpers that show, hide, list and time the parts of a skeleton. Each test loads a
// skeleton from files written into the test folder, calls a helper and reads the slots' alpha or
// the captured log. Alpha 0 means hidden and 1 shown. The skeleton joins no scene, so the fixture
// holds its own reference from SetUp to TearDown.
class SlotsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        auto files = shelltest::writeSkeleton(folder);
        skeleton = SkeletonAnimation::createWithJsonFile(files.first, files.second);
        // No parent node keeps the skeleton, so without this reference it could go with the
        // autorelease pool.
        skeleton->retain();
    }
    void TearDown() override {
        // Given back before the base fixture takes down the surroundings the skeleton was made in.
        skeleton->release();
        ShellTest::TearDown();
    }
    // The name must be a slot of the skeleton, as the lookup result is used directly.
    float alpha(const char* slot) { return skeleton->findSlot(slot)->getColor().a; }
    SkeletonAnimation* skeleton = nullptr;
};

TEST_F(SlotsTest, HideAndShowBySlotName) {
    // A reference to the slot's live colour, so the checks on c.r below see whatever the helpers
    // write.
    Color4F& c = skeleton->findSlot("cap")->getColor();
    c.r = 0.25f;
    HideSlot(skeleton, "cap");
    EXPECT_EQ(alpha("cap"), 0.0f);
    EXPECT_EQ(c.r, 0.25f);  // only the alpha changes
    ShowSlot(skeleton, "cap");
    EXPECT_EQ(alpha("cap"), 1.0f);
    EXPECT_EQ(c.r, 0.25f);
    HideSlot(skeleton, "Cap");  // case matters: nothing happens
    EXPECT_EQ(alpha("cap"), 1.0f);
    HideSlot(skeleton, "no such slot");
}

TEST_F(SlotsTest, PartOfANameReachesEverySlotContainingIt) {
    // The match may lie anywhere in the name: "Baby_Images/Drop_1" counts although it starts
    // differently.
    HideSlotSubStr(skeleton, "Drop");
    for (const char* s : {"Drop_Mom_1", "Drop_Mom_2", "Drop_Mom_3", "Drop_Mom_4", "Baby_Images/Drop_1",
                          "Baby_Images/Drop_2", "Baby_Images/Drop_3"})
        EXPECT_EQ(alpha(s), 0.0f) << s;
    EXPECT_EQ(alpha("Baby_Images/Heart"), 1.0f);
    EXPECT_EQ(alpha("body"), 1.0f);

    // Narrower than "Drop": the mother's four slots come back while the baby's drops stay hidden.
    ShowSlotSubStr(skeleton, "Mom");
    for (const char* s : {"Drop_Mom_1", "Drop_Mom_4"}) EXPECT_EQ(alpha(s), 1.0f);
    EXPECT_EQ(alpha("Baby_Images/Drop_1"), 0.0f);
    // One "show %d" line per slot shown, with its index in setup order.
    std::vector<std::string> shown;
    // rfind with position 0 matches only at the start, so this keeps lines beginning with "show "
    // and passes over other log lines.
    for (const auto& e : events("log"))
        if (e["text"].rfind("show ", 0) == 0) shown.push_back(e["text"]);
    // Indices count from 0 and "body" is slot 0, so the mother's drops are 1 to 4.
    EXPECT_EQ(shown, (std::vector<std::string>{"show 1", "show 2", "show 3", "show 4"}));
}

TEST_F(SlotsTest, UnusedPartsOfTheMotherAreHidden) {
    HideUnusedSlot(skeleton);
    for (const char* s : {"Drop_Mom_1", "Drop_Mom_4", "Baby_Images/Drop_2", "Baby_Images/Heart", "Glass_1", "Glass_2",
                          "Juice_Orange", "Straw_Long", "on tummy img 1", "uppart", "back-part", "cap"})
        EXPECT_EQ(alpha(s), 0.0f) << s;
    EXPECT_EQ(alpha("body"), 1.0f);
    EXPECT_EQ(alpha("Eyeball"), 1.0f);
    // The hiding is not final; a part can be shown again by its name.
    ShowSlot(skeleton, "Glass_1");
    EXPECT_EQ(alpha("Glass_1"), 1.0f);
}

TEST_F(SlotsTest, AnimationDurationIsByExactName) {
    EXPECT_NEAR(GetAnimationDuration(skeleton, "Pose2"), 1.4f, 1e-5);
    EXPECT_NEAR(GetAnimationDuration(skeleton, "Idle"), 2.0f, 1e-5);
    // "Pose" is only the beginning of "Pose2" and must not match it; a name that is not found
    // gives 0.
    EXPECT_EQ(GetAnimationDuration(skeleton, "Pose"), 0.0f);
    EXPECT_EQ(GetAnimationDuration(skeleton, "pose2"), 0.0f);
}

TEST_F(SlotsTest, HelpersAreSafeOnAnEmptySkeleton) {
    SkeletonAnimation* empty = SkeletonAnimation::createWithJsonFile("none.json", "none.atlas");
    // These calls have no result to check; they pass by returning when there are no slots, bones
    // or animations to work on.
    HideUnusedSlot(empty);
    ShowSlotSubStr(empty, "a");
    PrintAllSlots(empty);
    EXPECT_EQ(GetAnimationDuration(empty, "Idle"), 0.0f);
    Eye_Rotation_Began(empty, "Eyeball", "Eyeball_R", "Face_Developer");
    Eye_Rotation_Move(empty, Vec2(1, 2), "", "Eyeball.png", "Eyeball_R.png", "", "");
    Eye_Rotation_End(empty, "", "Eyeball.png", "Eyeball_R.png", "", "");
}

TEST_F(SlotsTest, PrintAllSlotsLogsEveryNameInOrder) {
    plat::Trace::get().clearCaptured();
    PrintAllSlots(skeleton);
    std::vector<std::string> lines;
    for (const auto& e : events("log")) lines.push_back(e["text"]);
    // Stops the test on a wrong count, which also protects the read of lines[17] below.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines.front(), "body");
    EXPECT_EQ(lines[17], "Eyeball");
}

}  // namespace
