// Plays the exercise and baby-room level scripts (tests/levels/) in the
// simulator and reads what their .expect fragments cannot say: the timing of
// the opening lines, the praise gap, the kind lines after their taps, the
// bursts, and the popup after the level's delay and only once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SimRun.h"
#include "TraceQuery.h"

namespace {

using Line = tracetext::HostLine;

class LevelScript : public ::testing::Test, public tracetext::TraceQuery {
protected:
    // Plays tests/levels/`name`; `entry` is when the scene's screen was sent.
    void play(const std::string& name) {
        if (!simrun::haveSimulator()) GTEST_SKIP() << simrun::kSimulatorUnset;
        result = simrun::runFile(simrun::levelScript(name));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        load(result.trace);
        for (const Line& l : screenCalls(screen)) entry = l.t();
        ASSERT_GT(entry, 0) << screen;
    }
    std::vector<Line> popups() const { return screenCalls("Maplewhisk : WellDonePopup"); }

    std::string screen;
    simrun::Result result;
    double entry = 0;
};

TEST_F(LevelScript, ExercisePraisesEachChoiceAtMostEveryThreeSecondsAndEndsThreeSecondsAfterTheFourth) {
    screen = "Maplewhisk : Exerise_View";
    play("level01_exercise.txt");
    auto opening = plays("Select your favourite exercise.mp3", entry);
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_NEAR(opening[0].t() - entry, 1.0, 0.04);

    // Five taps on buttons, each more than 3 s after the praise before: five
    // praise lines, each in the frame of its pick.
    auto picks = plays("common pick.mp3", entry);
    auto praise = playsOf({"Amazing exercise.mp3", "Doing good.mp3", "I like this.mp3", "Its my favourite.mp3",
                           "It's nice.mp3", "Its an easy one.mp3"},
                          entry);
    ASSERT_EQ(picks.size(), 5u);
    ASSERT_EQ(praise.size(), 5u);
    for (size_t i = 0; i < picks.size(); ++i) {
        EXPECT_NEAR(praise[i].t(), picks[i].t(), 1e-6);
        if (i > 0) {
            EXPECT_GE(praise[i].t() - praise[i - 1].t(), 3.0);
        }
    }

    // The fourth different exercise is the last pick: the burst 1 s and the
    // popup 3 s later, once.
    auto burst = plays("PARTICLE.mp3", entry);
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_NEAR(burst[0].t() - picks.back().t(), 1.0, 0.04);
    auto popup = popups();
    ASSERT_EQ(popup.size(), 1u);
    EXPECT_NEAR(popup[0].t() - picks.back().t(), 3.0, 0.04);
    EXPECT_EQ(plays("Well done.mp3", entry).size(), 1u);
}

TEST_F(LevelScript, BabyRoomSaysEachKindsLineAndEndsTwoAndAHalfSecondsAfterTheLastChoice) {
    screen = "Maplewhisk : Phase5_RoomPreparation";
    play("level03_room.txt");
    auto opening = plays("Lets decorate the room for baby.mp3", entry);
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_NEAR(opening[0].t() - entry, 0.5, 0.04);

    // Each kind's line 0.2 s after the tap that chose the kind.
    const std::vector<std::string> kinds = {
        "Choose your favorite coloured bed.mp3", "Select a nice cupboard.mp3",
        "Choose a beautiful dressing table for baby.mp3", "Pick an amazing toy box for baby.mp3"};
    auto taps = plays("tap button.mp3", entry);
    for (const auto& kind : kinds) {
        auto line = plays(kind, entry);
        ASSERT_EQ(line.size(), 1u) << kind;
        double tapped = 0;
        for (const Line& t : taps)
            if (t.t() < line[0].t()) tapped = t.t();
        EXPECT_NEAR(line[0].t() - tapped, 0.2, 0.04) << kind;
    }

    // Six variants put in (one of them twice), each burst in the frame after
    // its tap; the last choice brings the phase burst 0.6 s and the popup
    // 2.5 s later, once.
    auto bursts = plays("PARTICLE 1.mp3", entry);
    ASSERT_EQ(bursts.size(), 6u);
    const double last = bursts.back().t();
    auto phase = plays("PARTICLE.mp3", entry);
    ASSERT_EQ(phase.size(), 1u);
    EXPECT_NEAR(phase[0].t() - last, 0.6, 0.04);
    auto popup = popups();
    ASSERT_EQ(popup.size(), 1u);
    EXPECT_NEAR(popup[0].t() - last, 2.5, 0.04);
    EXPECT_EQ(plays("Well done.mp3", entry).size(), 1u);
}

}  // namespace
