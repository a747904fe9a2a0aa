// The SDL2_mixer backend on SDL's dummy audio driver: ids mapped to mixer
// channels, the finished callback from the audio thread handed over to the
// main thread, volumes reaching the channels, music.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio/SimpleAudioEngine.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "desktop/SdlAudioBackend.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// 8-bit mono PCM at 8 kHz.
void writeWav(const fs::path& p, double seconds) {
    // One byte per sample, so this is both the sample count and the data size: 0.6 s gives 4800.
    uint32_t n = uint32_t(8000 * seconds);
    std::ofstream o(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    o << "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data header make 36, plus the samples.
    u32(36 + n);
    o << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    o << "data";
    u32(n);
    // Unsigned 8-bit samples rest at 128. Eight at 88 then eight at 168 make a 16-sample square
    // wave, 500 Hz at this rate.
    for (uint32_t i = 0; i < n; ++i) o.put(char(128 + ((i / 8) % 2 ? 40 : -40)));
}

// Gives each test a short, a long and an unreadable sound in a folder of its own, with the shared
// engine playing through a freshly opened SDL backend.
class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        // Must come before the backend opens, since SDL picks its audio driver at initialisation.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = fs::temp_directory_path() / ("mw_sdl_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        writeWav(dir / "short.wav", 0.6);
        writeWav(dir / "long.wav", 30);
        std::ofstream(dir / "broken.wav") << "RIFF nonsense";
        FileUtils::getInstance()->setSearchPaths({dir.string()});
        auto backend = SdlAudioBackend::open();
        // The skip leaves SetUp with `engine` still null; the test body is not run, but TearDown
        // is.
        if (!backend) GTEST_SKIP() << "no SDL audio, not even the dummy driver";
        engine = SimpleAudioEngine::getInstance();
        engine->setBackend(std::move(backend));
    }
    void TearDown() override {
        // The engine is shut down before its sound files are deleted.
        SimpleAudioEngine::end();
        FileUtils::getInstance()->setSearchPaths({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    SimpleAudioEngine* engine = nullptr;
};

}  // namespace

TEST_F(SdlAudio, FinishedChannelsFreeTheirIdsOnTheMainThread) {
    ASSERT_STREQ(engine->getBackend()->name(), "sdl");
    unsigned once = engine->playEffect("short.wav");
    unsigned looped = engine->playEffect("long.wav", true);
    unsigned broken = engine->playEffect("broken.wav");
    EXPECT_NE(once, 0u);
    // A file that fails to load still yields a nonzero id, so only isEffectPlaying tells the
    // failure.
    EXPECT_NE(broken, 0u);
    EXPECT_FALSE(engine->isEffectPlaying(broken));
    EXPECT_TRUE(engine->isEffectPlaying(once));
    // The dummy device plays in real time on its own thread.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls because the end arrives from another thread; the deadline keeps a lost callback from
    // hanging the test on a 0.6 s sound.
    while (engine->isEffectPlaying(once) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(engine->isEffectPlaying(once));
    EXPECT_TRUE(engine->isEffectPlaying(looped));
    // A finished id stays finished although its channel plays a newer sound.
    unsigned next = engine->playEffect("long.wav");
    EXPECT_FALSE(engine->isEffectPlaying(once));
    EXPECT_TRUE(engine->isEffectPlaying(next));
    // A stale id must not reach whatever sound now occupies its old channel.
    engine->stopEffect(once);  // nothing happens
    EXPECT_TRUE(engine->isEffectPlaying(next));
    engine->stopEffect(next);
    EXPECT_FALSE(engine->isEffectPlaying(next));
    EXPECT_TRUE(engine->isEffectPlaying(looped));
}

TEST_F(SdlAudio, VolumesReachThePlayingChannelsAndTheMusic) {
    unsigned a = engine->playEffect("long.wav", true, 1.0f, 0.0f, 0.5f);
    unsigned b = engine->playEffect("long.wav", true);
    ASSERT_TRUE(engine->isEffectPlaying(a) && engine->isEffectPlaying(b));
    int playing = 0;
    for (int ch = 0; ch < 32; ++ch) playing += Mix_Playing(ch) ? 1 : 0;
    EXPECT_EQ(playing, 2);
    // The engine-wide volume must change channels that are already playing; passing -1 to
    // Mix_Volume only reads the value.
    engine->setEffectsVolume(0.0f);
    for (int ch = 0; ch < 32; ++ch) {
        if (Mix_Playing(ch)) {
            EXPECT_EQ(Mix_Volume(ch, -1), 0);
        }
    }
    engine->setEffectsVolume(1.0f);
    std::multiset<int> volumes;
    for (int ch = 0; ch < 32; ++ch)
        if (Mix_Playing(ch)) volumes.insert(Mix_Volume(ch, -1));
    // The sound's own 0.5 survives the drop to zero: 64 and 128 come back. A multiset leaves open
    // which channel holds which sound.
    EXPECT_EQ(volumes, (std::multiset<int>{MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME}));
    engine->pauseAllEffects();
    // With -1, SDL_mixer returns the number of paused channels, here both loops.
    EXPECT_EQ(Mix_Paused(-1), 2);
    engine->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    engine->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);

    engine->playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->setBackgroundMusicVolume(0.25f);
    // A quarter of MIX_MAX_VOLUME, 128, is 32.
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    engine->playBackgroundMusic("short.wav", false);  // replaces the track
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The replacement does not loop, so the music state must turn false by itself once 0.6 s have
    // played.
    while (engine->isBackgroundMusicPlaying() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->playBackgroundMusic("broken.wav", true);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
}
