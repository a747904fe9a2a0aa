// Plays tests/levels/level05_tummy.txt with the maplewhisk binary, as a child
// would play the tummy care and the belly painting, and checks the trace: the
// screens, the voice lines and sounds in order, each fill's double tap sound,
// the compliments at most every 1.5 s, the bursts, the one picture saved at
// the close and the well-done popup 3.8 s later; then it reads the saved
// picture back.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "SimRun.h"
#include "TraceQuery.h"
#include "plat.h"

namespace {

using Line = tracetext::HostLine;

const std::set<std::string> kCompliments = {"Good job.mp3",    "Great 2.mp3",   "Supercool.mp3", "Very good .mp3",
                                            "Very pretty.mp3", "Wonderful.mp3", "Welldone.mp3"};

// The sounds of the level in order, the mother's reaction sounds and the
// compliments left out; "*" is the line the design choice draws at random.
const std::vector<std::string> kSounds = {
    "Can you take care of me_ And also with a small personalized.mp3",
    // medicine
    "Other button.mp3", "Give me some healthy food to eat.mp3", "PARTICLE 1.mp3",
    // fruit
    "Other button.mp3", "Baby wants to listen music.mp3", "PARTICLE 1.mp3",
    // the headphones (the medicine reminder of the set-up is dropped: the
    // medicine was given before it was due)
    "Other button.mp3", "baby music.mp3", "PARTICLE 1.mp3", "Select a beautiful design.mp3",
    // the book, the design
    "Other button.mp3", "Other button.mp3", "So many cool designs, choose your favourite one.mp3", "*",
    // two red fills, the second bottle, two magenta fills
    "Color fill tap.mp3", "Color fill tap.mp3", "Color fill tap.mp3", "Color fill tap.mp3", "Other button.mp3",
    "Color fill tap.mp3", "Color fill tap.mp3", "Color fill tap.mp3", "Color fill tap.mp3",
    // the close
    "Other button.mp3", "PARTICLE 1.mp3", "Well done! you made a beautiful belly painting.mp3",
    // the end
    "Well done.mp3", "PARTICLE.mp3",
};

// Cells of design 3 in the canvas's own space and the colour each must have
// in the picture (straight RGBA).
struct CellCase {
    const char* name;
    int x, y;
    uint8_t r, g, b, a;
};
const CellCase kCells[] = {
    {"core, upper half: red, then magenta", 230, 330, 255, 45, 255, 255},
    {"core, lower half: red", 230, 230, 255, 0, 0, 255},
    {"ring, top sector: magenta", 230, 480, 255, 45, 255, 255},
    {"ring, bottom sector: not painted", 230, 80, 255, 255, 255, 255},
    {"canvas corner, outside the design", 2, 2, 0, 0, 0, 0},
};

class TummyScript : public ::testing::Test, public tracetext::TraceQuery {
protected:
    void SetUp() override {
        if (!simrun::haveSimulator()) GTEST_SKIP() << simrun::kSimulatorUnset;
        simrun::Options o;
        o.keep = {"data/CaptureImg.png"};
        run = simrun::runFile(simrun::levelScript("level05_tummy.txt"), o);
        load(run.trace);
    }

    simrun::Result run;
};

TEST_F(TummyScript, PlaysFromTheOpeningLineToTheWellDonePopupAndSavesThePicture) {
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(lines.empty());
    for (const Line& l : of("missing")) ADD_FAILURE() << "missing: " << l["file"];

    const double t0 = screen("Maplewhisk : Phase2_TummyPainting").t();
    EXPECT_EQ(screens(t0), (std::vector<std::string>{"Maplewhisk : Phase2_TummyPainting", "Maplewhisk : SettingPanel",
                                                 "Maplewhisk : WellDonePopup"}));

    std::vector<std::string> sounds;
    std::vector<Line> compliments;
    for (const Line& l : of("sound", "op", "play", t0)) {
        const std::string f = l["file"];
        if (f.rfind("mom_", 0) == 0) continue;
        if (kCompliments.count(f)) {
            compliments.push_back(l);
            continue;
        }
        sounds.push_back(f == "choose a nice color for the tattoo.mp3" || f == "Choose the spray, to colour it.mp3" ? "*"
                                                                                                                   : f);
    }
    EXPECT_EQ(sounds, kSounds);

    // Each fill sounds its tap twice in one frame; a compliment comes with
    // the first fill and then at most every 1.5 s.
    auto taps = of("sound", "file", "Color fill tap.mp3");
    ASSERT_EQ(taps.size(), 8u);
    for (size_t i = 0; i < taps.size(); i += 2) EXPECT_EQ(taps[i]["f"], taps[i + 1]["f"]) << "fill " << i / 2;
    ASSERT_FALSE(compliments.empty());
    EXPECT_EQ(compliments[0]["f"], taps[0]["f"]);
    for (size_t i = 1; i < compliments.size(); ++i)
        EXPECT_GE(compliments[i].t() - compliments[i - 1].t(), 1.5 - 1e-6) << compliments[i].text;
    EXPECT_LT(compliments.size(), 4u) << "four fills within 1.5 s of each other's compliments";

    // Bursts: the medicine, the fruit, the music, the picture; one phase burst.
    EXPECT_EQ(of("sound", "file", "PARTICLE 1.mp3", t0).size(), 4u);
    EXPECT_EQ(of("sound", "file", "PARTICLE.mp3", t0).size(), 1u);

    // The close: the picture is written once, in the frame of the close tap;
    // the phase burst and the well-done popup 3.8 s later.
    const Line saved = one("file", "name", "CaptureImg.png");
    auto buttons = of("sound", "file", "Other button.mp3", t0);
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(saved["f"], buttons.back()["f"]);
    EXPECT_NEAR(screen("Maplewhisk : WellDonePopup").t() - saved.t(), 3.8, 0.04);
    EXPECT_NEAR(one("sound", "file", "PARTICLE.mp3").t() - saved.t(), 3.8, 0.04);
    EXPECT_NEAR(one("sound", "file", "Well done! you made a beautiful belly painting.mp3").t() - saved.t(), 1.8, 0.04);

    // The picture: the window's size, the canvas at (512, 170), each painted
    // cell in the last colour it was given, transparent outside the canvas.
    const std::string png = run.file("data/CaptureImg.png");
    auto* image = new plat::Image();
    ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const unsigned char*>(png.data()), png.size()));
    ASSERT_EQ(image->getWidth(), 1024);
    ASSERT_EQ(image->getHeight(), 768);
    const unsigned char* px = image->getData();
    auto at = [&](int x, int yUp) { return px + (static_cast<size_t>(767 - yUp) * 1024 + x) * 4; };
    for (const CellCase& c : kCells) {
        SCOPED_TRACE(c.name);
        const unsigned char* p = at(512 + c.x, 170 + c.y);
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{c.r, c.g, c.b, c.a}));
    }
    long opaqueOutside = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            if ((x < 512 || y < 170) && at(x, y)[3] != 0) ++opaqueOutside;
    EXPECT_EQ(opaqueOutside, 0) << "pixels outside the canvas";
    image->release();
}

}  // namespace
