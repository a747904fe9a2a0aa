// Plays the shell's simulator scripts with the maplewhisk binary and checks
// the trace: the scene flow from launch, every level button through its iris,
// the back key, the navigation bar, the mount hand-shake and the skeleton
// cache's keys across two launches on one data folder.
#include <gtest/gtest.h>

#include "SimRun.h"
#include "TraceText.h"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using tracetext::env;
using tracetext::field;

using tracetext::Line;

class ScriptRun {
public:
    // Runs `script` (a file of this folder, @ASSETS@ replaced) and reads its trace.
    bool run(const std::string& script, const std::string& data, const std::string& extra = "") {
        simrun::Options o;
        o.data = data;
        o.args = extra;
        o.replace["@ASSETS@"] = env("MW_ASSETS");
        const simrun::Result r = simrun::runFile(std::string(MW_SCRIPTS_DIR) + "/" + script, o);
        lines.clear();
        for (const std::string& l : r.trace) lines.push_back({l});
        return r.exitCode == 0;
    }

    std::vector<Line> of(const std::string& ev, const std::string& key = "", const std::string& value = "") const {
        std::vector<Line> out;
        for (const Line& l : lines)
            if (l["ev"] == ev && (key.empty() || l[key] == value)) out.push_back(l);
        return out;
    }

    std::vector<Line> lines;
};

class ScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (env("MW_BINARY").empty() || env("MW_ASSETS").empty()) GTEST_SKIP() << "MW_BINARY and MW_ASSETS not set";
        data = (fs::temp_directory_path() / ("mw_scripts_data_" + std::to_string(getpid()))).string();
        fs::remove_all(data);
        fs::create_directories(data);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    std::string data;
    ScriptRun sim;
};

// The iris that follows `input` (an input event): requested `after` seconds
// later, lasting `d`, into `name`. Returns the index of the arrival.
size_t expectIris(const std::vector<Line>& scenes, double from, double after, double d, const std::string& name) {
    for (size_t i = 0; i + 1 < scenes.size(); ++i) {
        if (scenes[i].t() + 1e-6 < from) continue;
        EXPECT_EQ(scenes[i]["name"], "TransitionRoundFade") << "at " << scenes[i].t();
        EXPECT_EQ(scenes[i + 1]["name"], name) << "at " << scenes[i + 1].t();
        EXPECT_NEAR(scenes[i].t() - from, after, 0.05) << name;
        EXPECT_NEAR(scenes[i + 1].t() - scenes[i].t(), d, 0.04) << name;
        return i + 1;
    }
    ADD_FAILURE() << "no iris into " << name << " after " << from;
    return scenes.size();
}

TEST_F(ScriptsTest, LaunchReachesTheTitleHalfASecondAfterTheMountAndTheLevelScreenFromPlay) {
    ASSERT_TRUE(sim.run("launch.txt", data));
    auto scenes = sim.of("scene");
    ASSERT_GE(scenes.size(), 4u);
    EXPECT_EQ(scenes[0]["name"], "SplashScreen");
    auto mount = sim.of("input", "kind", "mount");
    ASSERT_EQ(mount.size(), 1u);
    EXPECT_EQ(scenes[1]["name"], "MainScreen");
    // Mounted before the splash's first frame: half a second after that frame.
    EXPECT_LE(mount[0].t(), scenes[0].t());
    EXPECT_NEAR(scenes[1].t() - scenes[0].t(), 0.5, 0.06);
    EXPECT_NE(sim.of("host", "method", "sendScreen").front().text.find("Maplewhisk : MainScreen"), std::string::npos);
    auto down = sim.of("input", "kind", "down");
    ASSERT_EQ(down.size(), 1u);
    expectIris(scenes, down[0].t(), 0.4 + 1.0 / 60, 1.0, "LevelScreen");
    EXPECT_FALSE(sim.of("music", "file", "level screen.mp3").empty());
    // Launch wrote its defaults before the splash was made.
    auto ratio = sim.of("store", "key", "Scale_Ratio");
    ASSERT_FALSE(ratio.empty());
    EXPECT_EQ(ratio[0]["value"], "1.0");
    EXPECT_LT(ratio[0].t(), scenes[0].t() + 1e-6);
}

TEST_F(ScriptsTest, EveryLevelButtonOpensItsFirstSceneAndTheBackKeyReturns) {
    ASSERT_TRUE(sim.run("levels.txt", data));
    const struct {
        const char* scene;
        const char* screen;
        double iris;
    } levels[13] = {
        {"Phase1_CheckupView", "Maplewhisk : Phase1_CheckupView", 0.4},
        {"Exerise_View", "Maplewhisk : Exerise_View", 0.4},
        {"Food_Main_View", "Maplewhisk : Food_Main_View", 0.4},
        {"Phase5_RoomPreparation", "Maplewhisk : Phase5_RoomPreparation", 0.4},
        {"Phase3_IornView", "Maplewhisk : Phase3_IornView", 0.4},
        {"Phase2_TummyPainting", "Maplewhisk : Phase2_TummyPainting", 0.4},
        {"spa_View", "Maplewhisk : spa_View", 0.4},
        {"Face_Maks", "Maplewhisk : Face_Maks", 0.2},
        {"Makeup", "Glimmerfen : MakeUp", 0.2},
        {"DressupView", "Glimmerfen : DressupView", 0.4},
        {"Opration_view", "Maplewhisk : Opration_view", 0.4},
        {"BabyShower", "Maplewhisk : BabyShower", 0.4},
        {"PhotoView", "Maplewhisk : PhotoView", 0.4},
    };
    auto scenes = sim.of("scene");
    auto downs = sim.of("input", "kind", "down");
    auto backs = sim.of("input", "kind", "back");
    ASSERT_EQ(downs.size(), 14u);  // Play, then the 13 levels
    ASSERT_EQ(backs.size(), 14u);
    std::vector<std::string> screens;
    for (const Line& l : sim.of("host", "method", "sendScreen")) screens.push_back(field(l.text, "args"));
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(levels[i].scene);
        // The touch is handled on the frame after it is queued.
        expectIris(scenes, downs[i + 1].t(), 0.5 + 1.0 / 60, levels[i].iris, levels[i].scene);
        expectIris(scenes, backs[i].t(), 1.0 / 60, 1.0, "LevelScreen");
        bool named = false;
        for (const Line& l : sim.of("host", "method", "sendScreen"))
            if (l.text.find(std::string("\"") + levels[i].screen + "\"") != std::string::npos) named = true;
        EXPECT_TRUE(named);
    }
    expectIris(scenes, backs[13].t(), 1.0 / 60, 1.0, "MainScreen");
    EXPECT_EQ(sim.of("scene").back()["name"], "MainScreen");
}

TEST_F(ScriptsTest, NavigationBarNextPreviousAndLevel) {
    ASSERT_TRUE(sim.run("navigation.txt", data));
    auto scenes = sim.of("scene");
    auto downs = sim.of("input", "kind", "down");
    ASSERT_EQ(downs.size(), 6u);
    // The first tap falls in the bar's first 2 s: refused.
    for (const Line& s : scenes)
        EXPECT_FALSE(s.t() > downs[0].t() && s.t() < downs[1].t()) << "scene change after a guarded tap";
    expectIris(scenes, downs[1].t(), 0.2 + 1.0 / 60, 0.4, "Phase2_TummyPainting");
    expectIris(scenes, downs[2].t(), 0.2 + 1.0 / 60, 0.4, "Phase3_IornView");
    expectIris(scenes, downs[3].t(), 0.3 + 1.0 / 60, 0.3, "LevelScreen");
    // Next at the last level and Previous at the first are parked: nothing.
    for (int i : {4, 5}) {
        for (const Line& s : scenes)
            EXPECT_FALSE(s.t() > downs[i].t() && s.t() < downs[i].t() + 1.4) << "tap " << i;
    }
    auto back = sim.of("input", "kind", "back");
    ASSERT_EQ(back.size(), 1u);
    expectIris(scenes, back[0].t(), 1.0 / 60, 1.0, "LevelScreen");
}

TEST_F(ScriptsTest, SplashWaitsForAValidMount) {
    ASSERT_TRUE(sim.run("mount.txt", data, "--no-mount"));
    auto scenes = sim.of("scene");
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "SplashScreen");
    auto mount = sim.of("input", "kind", "mount");
    ASSERT_EQ(mount.size(), 1u);
    EXPECT_EQ(scenes[1]["name"], "MainScreen");
    EXPECT_NEAR(scenes[1].t() - mount[0].t(), 0.5, 0.06);
    // The two bad paths raised nothing.
    auto flags = sim.of("store", "key", "isObbLoaded");
    ASSERT_EQ(flags.size(), 2u);  // set by the mount, cleared by the splash
    EXPECT_EQ(flags[0]["value"], "true");
    EXPECT_GE(flags[0].t(), mount[0].t() - 1e-6);
}

TEST_F(ScriptsTest, SkeletonCacheKeysAcrossTwoLaunchesOnOneDataFolder) {
    ASSERT_TRUE(sim.run("launch.txt", data));
    const std::string atlas = "Photoshoot View.atlas";
    auto name = sim.of("store", "key", "1000");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0]["value"], atlas);
    EXPECT_EQ(sim.of("store", "key", "SpineResetData").back()["value"], "1001");
    EXPECT_EQ(sim.of("store", "key", "SpineDataIndexNumber_" + atlas).back()["value"], "1");
    // The level screen made in the same run took nothing new.
    EXPECT_EQ(sim.of("store", "key", "SpineIndex").back()["value"], "2");

    ASSERT_TRUE(sim.run("launch.txt", data));
    std::vector<std::string> launch;
    for (const Line& l : sim.of("store")) launch.push_back(l["key"] + "=" + l["value"]);
    ASSERT_GE(launch.size(), 4u);
    EXPECT_EQ(launch[0], "SpineDataFlag_" + atlas + "=false");
    EXPECT_EQ(launch[1], "SpineIndex=1");
    EXPECT_EQ(launch[2], "IsAppOpenFirsTime_Spine=false");
    EXPECT_EQ(launch[3], "SpineResetData=1000");
    // The title screen caches it again from the start.
    EXPECT_EQ(sim.of("store", "key", "1000").back()["value"], atlas);
    EXPECT_EQ(sim.of("store", "key", "SpineDataFlag_" + atlas).back()["value"], "true");
}

}  // namespace
