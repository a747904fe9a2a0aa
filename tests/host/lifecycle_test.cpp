// The game started the way the Android host starts it (AndroidGlue), on the
// headless audio backend: going to the background silences the music and
// the voices already playing; coming back restores what is switched on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/FileUtils.h"
#include "core/Application.h"
#include "core/Director.h"
#include "host/AndroidGlue.h"
#include "GameState.h"
#include "audio/HeadlessAudioBackend.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Log.h"
#include "host/HostEntryPoints.h"

using namespace plat;
namespace fs = std::filesystem;

TEST(HostLifecycle, BackgroundSilencesPlayingSoundsAndForegroundRestoresTheSwitchedOnOnes) {
    const char* assets = std::getenv("MW_ASSETS");
    if (!assets) GTEST_SKIP() << "MW_ASSETS not set";
    setLogEcho(false);
    fs::path data = fs::temp_directory_path() / ("mw_lifecycle_" + std::to_string(::getpid()));
    fs::remove_all(data);
    AndroidGlue::setWritablePath(data.string());
    AndroidGlue::surfaceCreated(1280, 800, appStartHook);
    ASSERT_NE(Application::getInstance(), nullptr);
    HostEntryPoints::call("getMountFilePath", assets);
    for (int i = 0; i < 150; ++i) AndroidGlue::drawFrame();  // title screen, music started

    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    auto* headless = dynamic_cast<HeadlessAudioBackend*>(audio->getBackend());
    ASSERT_NE(headless, nullptr);
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getBackgroundMusicFile(), "main screen.mp3");
    unsigned voice = audio->playEffect("Maplewhisk.mp3", true);
    EXPECT_FLOAT_EQ(headless->effectVolume(voice), 1.0f);
    EXPECT_FLOAT_EQ(headless->musicVolume(), 1.0f);

    AndroidGlue::pause();
    EXPECT_FLOAT_EQ(headless->effectVolume(voice), 0.0f);
    EXPECT_FLOAT_EQ(headless->musicVolume(), 0.0f);
    EXPECT_TRUE(Director::getInstance()->isPaused());
    unsigned later = audio->playEffect("Maplewhisk.mp3");
    EXPECT_FLOAT_EQ(headless->effectVolume(later), 0.0f);

    music = 0;  // the title screen's music switch is off
    AndroidGlue::resume();
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_FLOAT_EQ(headless->effectVolume(voice), 1.0f);
    EXPECT_FLOAT_EQ(headless->musicVolume(), 0.0f);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());  // silent, not stopped

    effects = 0;
    AndroidGlue::pause();
    AndroidGlue::resume();
    EXPECT_FLOAT_EQ(headless->effectVolume(voice), 0.0f);
    EXPECT_FLOAT_EQ(headless->musicVolume(), 0.0f);
    music = effects = 1;
    audio->stopAllEffects();
    fs::remove_all(data);
}
