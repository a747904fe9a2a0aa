// Plays the ironing level's script (tests/levels/level04_ironing.txt) in the
// simulator and reads what its .expect fragments cannot say: the timing of
// the opening lines, a burst for each cloth and each thing packed, the bag
// check 2.0 s after the last thing, its line 1.0 s and the popup 4.0 s after
// it, and the popup only once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SimRun.h"
#include "TraceQuery.h"

namespace {

using Line = tracetext::HostLine;

class IroningScript : public ::testing::Test, public tracetext::TraceQuery {
protected:
    void SetUp() override {
        if (!simrun::haveSimulator()) GTEST_SKIP() << simrun::kSimulatorUnset;
        result = simrun::runFile(simrun::levelScript("level04_ironing.txt"));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        load(result.trace);
    }
    size_t countBetween(const std::vector<Line>& v, double from, double to) const {
        return static_cast<size_t>(
            std::count_if(v.begin(), v.end(), [&](const Line& l) { return l.t() > from && l.t() < to; }));
    }

    simrun::Result result;
};

TEST_F(IroningScript, ClothesAndThingsEachBurstAndTheLevelEndsOnceOnItsTimeline) {
    auto scene = screenCalls("Maplewhisk : Phase3_IornView");
    ASSERT_EQ(scene.size(), 1u);
    auto opening = plays("Oh I am so excited, can you help me in packing the bag for baby.mp3");
    ASSERT_EQ(opening.size(), 1u);
    // The scene's clock starts as its iris begins, a frame after it is made.
    const double start = opening[0].t() - 0.1;
    EXPECT_NEAR(start - scene[0].t(), 0.0, 0.02);
    auto ironLine = plays("Iron the clothes.mp3");
    ASSERT_EQ(ironLine.size(), 1u);
    EXPECT_NEAR(ironLine[0].t() - start, 12.24, 0.02);

    // Three clothes and three things: a tool burst each, none twice.
    std::vector<Line> bursts;  // the level's own (the level screen bursts too)
    for (const Line& l : plays("PARTICLE 1.mp3"))
        if (l.t() > start) bursts.push_back(l);
    auto puts = plays("common put.mp3");
    auto arrange = plays("Lets arrange the bag for baby.mp3");
    ASSERT_EQ(puts.size(), 3u);
    ASSERT_EQ(arrange.size(), 1u);
    ASSERT_EQ(bursts.size(), 6u);
    EXPECT_EQ(countBetween(bursts, start, arrange[0].t()), 3u);
    for (const Line& put : puts) EXPECT_EQ(countBetween(bursts, put.t() - 1e-6, put.t() + 0.05), 1u);
    // The bag opens 2.0 s after the third cloth, its line 1.0 s later.
    const double thirdCloth = bursts[2].t() - 0.1;
    EXPECT_NEAR(arrange[0].t() - thirdCloth, 3.0, 0.04);

    // The first thing alone: its bag check 2.0 s later prompts at most once,
    // 1.0 s after the check.
    std::vector<Line> prompts = plays("Put the things inside the bag.mp3");
    for (const Line& l : plays("Arrange the things properly in the bag.mp3")) prompts.push_back(l);
    ASSERT_LE(prompts.size(), 1u);
    if (!prompts.empty()) {
        EXPECT_NEAR(prompts[0].t() - puts[0].t(), 3.0, 0.02);
    }

    // The last thing: the bag check and the phase burst 2.0 s later, the
    // well-done line 1.0 s and the popup 4.0 s after the check, once.
    auto phase = plays("PARTICLE.mp3");
    ASSERT_EQ(phase.size(), 1u);
    EXPECT_NEAR(phase[0].t() - puts[2].t(), 2.0, 0.04);
    auto done = plays("Well done you did it.mp3");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(done[0].t() - puts[2].t(), 3.0, 0.02);
    auto popup = screenCalls("Maplewhisk : WellDonePopup");
    ASSERT_EQ(popup.size(), 1u);
    EXPECT_NEAR(popup[0].t() - puts[2].t(), 6.0, 0.02);
    EXPECT_EQ(plays("Well done.mp3").size(), 1u);
}

}  // namespace
