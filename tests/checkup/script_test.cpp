// Plays tests/levels/level00_checkup.txt with the maplewhisk binary, as a
// child would play the health checkup, and checks the trace: the screens,
// the voice lines and tool sounds in order, the bursts (also in the final
// node tree, at the points where the steps finished), the timing of the end
// of the level and that no file was missing.
#include <gtest/gtest.h>

#include "SimRun.h"
#include "TraceQuery.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tracetext::field;
using tracetext::readAll;

using Line = tracetext::HostLine;

// The sounds the scene plays for the child, in order: every voice line and
// tool sound, the bursts' sounds and the popup's. The mother's reaction
// sounds and the heart beats are left out (they follow the random idle
// queue and the hold times); "*" is the scanner's line, one of two at random.
const std::vector<std::string> kSounds = {
    "Let's do the routine check-up.mp3",
    "Can you give me the cap to cover the hair.mp3",
    // cap
    "tap button.mp3", "cap put.mp3", "PARTICLE 1.mp3",
    "Can you check my temperature.mp3",
    // thermometer
    "tap button.mp3", "temperature.mp3", "I hope its normal.mp3", "PARTICLE 1.mp3",
    "Lets check out babys heart.mp3",
    // stethoscope
    "tap button.mp3", "Is it normal.mp3", "PARTICLE 1.mp3", "Measure it properly.mp3",
    // tape
    "tap button.mp3", "Measure Tape.mp3", "Measure Tape.mp3", "Its pretty perfect.mp3", "PARTICLE 1.mp3",
    "Can you check my blood pressure.mp3",
    // cuff
    "tap button.mp3", "blood pressure.mp3", "blood pressure.mp3", "blood pressure.mp3",
    "My blood pressure is perfect.mp3", "PARTICLE 1.mp3", "Apply the cream on the tummy.mp3",
    // cream
    "tap button.mp3", "Cream Drop.mp3", "He he he...Its cold.mp3", "Lets check out hows baby.mp3", "PARTICLE 1.mp3",
    // scanner
    "tap button.mp3", "*", "Lets do the measurements.mp3",
    // ultrasound view: tape, then the baby's heart
    "tap button.mp3", "Measure Tape.mp3", "Measure Tape.mp3", "PARTICLE 1.mp3", "Checkout the babys heart beat.mp3",
    "tap button.mp3", "sonography machine.mp3", "I hope it would be normal.mp3", "PARTICLE 1.mp3",
    "Welldone check up is complete.mp3",
    // the end
    "Tool Entry & Exit 1.mp3", "PARTICLE.mp3", "Well done.mp3",
};

// Where each tool burst shows, in the particle layer's space (the scene
// layer's own space), in the order of play.
const double kToolBursts[][2] = {{356, 702}, {369, 576}, {371, 493}, {443, 230},
                                 {183, 305}, {410, 339}, {530, 446}, {468, 483}};

class CheckupScript : public ::testing::Test, public tracetext::TraceQuery {
protected:
    void SetUp() override {
        if (!simrun::haveSimulator()) GTEST_SKIP() << simrun::kSimulatorUnset;
        // The level's script, with the node tree saved at its end.
        simrun::Options o;
        o.finalTree = true;
        run = simrun::runFile(simrun::levelScript("level00_checkup.txt"), o);
        rc = run.exitCode;
        load(run.trace);
        tree = run.tree;
    }

    simrun::Result run;
    int rc = -1;
    std::string tree;
};

TEST_F(CheckupScript, PlaysFromTheOpeningLineToTheWellDonePopup) {
    ASSERT_EQ(rc, 0) << run.output;
    ASSERT_FALSE(lines.empty());

    // No file the level names is missing from the pack.
    for (const Line& l : of("missing")) ADD_FAILURE() << "missing: " << l["file"];

    // Screens: the level screen's button opens the checkup through the iris,
    // and the checkup is where the play ends.
    const Line entry = screen("Maplewhisk : Phase1_CheckupView");
    const double t0 = entry.t();
    auto scenes = of("scene", "", "", t0);
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "TransitionRoundFade");
    EXPECT_EQ(scenes[1]["name"], "Phase1_CheckupView");
    EXPECT_NEAR(scenes[1].t() - scenes[0].t(), 0.4, 0.04);
    EXPECT_EQ(screens(t0), (std::vector<std::string>{"Maplewhisk : Phase1_CheckupView", "Maplewhisk : SettingPanel",
                                                 "Maplewhisk : WellDonePopup"}));

    // Every voice line and tool sound, in order.
    std::vector<std::string> sounds;
    for (const Line& l : of("sound", "op", "play", t0)) {
        const std::string f = l["file"];
        if (f.rfind("mom_", 0) == 0 || f == "Heart beat.mp3") continue;
        sounds.push_back(f == "Lets take a closer look.mp3" || f == "My cute baby girl.mp3" ? "*" : f);
    }
    EXPECT_EQ(sounds, kSounds);
    // The heart beats of both stethoscopes, at most one each 0.99 s.
    auto beats = of("sound", "file", "Heart beat.mp3", t0);
    EXPECT_GE(beats.size(), 6u);
    for (size_t i = 1; i < beats.size(); ++i)
        if (beats[i].t() - beats[i - 1].t() < 0.98) ADD_FAILURE() << "two beats at " << beats[i].t();
    // The mother's giggle with her happy reactions and the reaction sound of the cold cream.
    EXPECT_FALSE(of("sound", "file", "mom_Happy.mp3", t0).empty());
    EXPECT_EQ(of("sound", "file", "mom_Tube_Oh.mp3", t0).size(), 1u);

    // Opening: the line 0.5 s after the set-up, the cap request 2.42 s later.
    const Line opening = one("sound", "file", "Let's do the routine check-up.mp3");
    EXPECT_NEAR(opening.t() - t0, 0.5, 0.04);
    EXPECT_NEAR(one("sound", "file", "Can you give me the cap to cover the hair.mp3").t() - opening.t(), 2.42, 0.05);

    // Eight tool bursts, one phase burst.
    EXPECT_EQ(of("sound", "file", "PARTICLE 1.mp3", t0).size(), 8u);
    EXPECT_EQ(of("sound", "file", "PARTICLE.mp3", t0).size(), 1u);

    // The end: the baby's heart meter is full (all effects stop), 2.3 s later
    // the view closes; the phase burst follows 0.5 s after, with the zoom
    // closed, and the popup 2 s after that.
    auto stops = of("sound", "op", "stopAll", t0);
    ASSERT_EQ(stops.size(), 2u);  // the full meter, then the popup's own
    const Line close = one("sound", "file", "Tool Entry & Exit 1.mp3");
    EXPECT_NEAR(close.t() - stops[0].t(), 2.3, 0.04);
    const Line phase = one("sound", "file", "PARTICLE.mp3");
    EXPECT_NEAR(phase.t() - close.t(), 0.5, 0.04);
    const Line popup = screen("Maplewhisk : WellDonePopup");
    EXPECT_NEAR(popup.t() - phase.t(), 2.0, 0.04);
    EXPECT_NEAR(one("sound", "file", "Well done.mp3").t(), popup.t(), 1e-6);
    EXPECT_NEAR(stops[1].t(), popup.t(), 1e-6);

    // The final tree: the popup over the scene, the bursts left in the
    // particle layer at the points where the steps finished.
    ASSERT_FALSE(tree.empty());
    EXPECT_NE(tree.find("\"WellDonePopup\""), std::string::npos);
    std::vector<std::pair<double, double>> bursts;
    for (size_t p = tree.find("\"ParticleSystemQuad\""); p != std::string::npos;
         p = tree.find("\"ParticleSystemQuad\"", p + 1)) {
        size_t q = tree.find("\"position\":", p);
        ASSERT_NE(q, std::string::npos);
        q = tree.find('[', q);
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(tree.c_str() + q, "[%lf,%lf]", &x, &y), 2);
        bursts.push_back({x, y});
    }
    ASSERT_EQ(bursts.size(), 9u);
    // The phase burst sits on the top edge, half the window height across;
    // the tool bursts keep the order of play.
    size_t phaseAt = bursts.size();
    for (size_t i = 0; i < bursts.size(); ++i)
        if (std::fabs(bursts[i].first - 384) < 0.5 && std::fabs(bursts[i].second - 768) < 0.5) phaseAt = i;
    ASSERT_LT(phaseAt, bursts.size()) << "no phase burst at (384, 768)";
    bursts.erase(bursts.begin() + static_cast<long>(phaseAt));
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(bursts[i].first, kToolBursts[i][0], 0.5) << "burst " << i;
        EXPECT_NEAR(bursts[i].second, kToolBursts[i][1], 0.5) << "burst " << i;
    }
}

}  // namespace
