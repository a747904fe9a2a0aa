// The audio engine on the headless backend: id rules, the trace, volumes,
// music replacement and sounds that run out on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "audio/HeadlessAudioBackend.h"
#include "audio/SimpleAudioEngine.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "core/Director.h"
#include "core/Scene.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// MPEG-1 layer III frames of 36 ms (128 kbit/s, 32 kHz, mono).
void writeMp3(const fs::path& p, int frames) {
    // Writes whole frames only: a header followed by zero bytes. The length of a sound is thus set
    // by the frame count alone, which gives the tests exact end times.
    std::ofstream out(p, std::ios::binary);
    for (int i = 0; i < frames; ++i) {
        // An MPEG-1 layer III frame holds 144 * bitrate / sample rate bytes, here 144 * 128000 /
        // 32000 = 576, and 1152 samples, which last 36 ms at 32 kHz. 25 frames therefore play for
        // 0.9 s.
        std::string f(576, '\0');
        f[0] = char(0xFF), f[1] = char(0xFB), f[2] = char(0x98), f[3] = char(0xC4);
        out << f;
    }
}

// Gives each test a new engine on a headless backend whose time is the member clock, so a test
// moves playback on by assigning to it and never sleeps. Tests that call SimpleAudioEngine::end()
// themselves must fetch the engine again and leave engine and headless alone afterwards.
class AudioEngine : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        // The process id keeps test processes that run side by side out of each other's folders.
        dir = fs::temp_directory_path() / ("mw_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir / "sfx");
        writeMp3(dir / "sfx" / "tap.mp3", 25);    // 0.9 s
        writeMp3(dir / "sfx" / "long.mp3", 100);  // 3.6 s
        writeMp3(dir / "main screen.mp3", 50);    // 1.8 s
        std::ofstream(dir / "broken.mp3") << "this is not a sound";
        // Both the folder and its sfx subfolder are searched, so the tests can name every sound
        // without a path.
        FileUtils::getInstance()->setSearchPaths({dir.string(), (dir / "sfx").string()});
        // The engine is a singleton; ending it first makes getInstance() start anew instead of
        // handing on voices and volumes from an earlier test.
        SimpleAudioEngine::end();
        engine = SimpleAudioEngine::getInstance();
        clock = 0;
        Trace::get().setClock(0, 0);
        auto backend = std::make_unique<HeadlessAudioBackend>();
        // The lambda reads the member through this at each call, so the backend sees a new value
        // of clock as soon as a test sets it.
        backend->setClock([this] { return clock; });
        // Taken before the move below, after which the unique_ptr is null. The engine owns the
        // backend; this pointer only looks into it.
        headless = backend.get();
        engine->setBackend(std::move(backend));
        Trace::get().setCapture(true);
        // Drops the lines that setting up has produced, so a test counts just its own events.
        Trace::get().clearCaptured();
    }
    void TearDown() override {
        Trace::get().setCapture(false);
        // Ends the engine while the fixture is still alive, because the backend's clock lambda
        // holds a pointer to it.
        SimpleAudioEngine::end();
        FileUtils::getInstance()->setSearchPaths({});
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        fs::remove_all(dir, ec);
    }
    // Trace lines of one kind, without the clock prefix.
    std::vector<std::string> events(const std::string& ev) {
        std::vector<std::string> out;
        for (const auto& l : Trace::get().captured()) {
            // Keeps the line from its ev field on and puts the opening brace back, so expected
            // strings can be compared whole without knowing the time or frame of the event.
            auto k = l.find("\"ev\":\"" + ev + "\"");
            if (k != std::string::npos) out.push_back("{" + l.substr(k));
        }
        return out;
    }

    fs::path dir;
    SimpleAudioEngine* engine = nullptr;
    HeadlessAudioBackend* headless = nullptr;
    // Virtual time in seconds.
    double clock = 0;
};

}  // namespace

// A file that is missing, broken or has an empty name still gets an id of its own, and playing
// tap.mp3 a second time gives a second id.
TEST_F(AudioEngine, IdsAreNeverZeroAndNeverReused) {
    std::set<unsigned> ids;
    for (const char* f : {"tap.mp3", "nothing.mp3", "broken.mp3", "", "long.mp3", "tap.mp3"}) {
        unsigned id = engine->playEffect(f);
        EXPECT_NE(id, 0u) << f;
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " handed out twice";
    }
    // The set is ordered, so its last element is the highest id handed out.
    unsigned last = *ids.rbegin();
    engine->stopAllEffects();
    // A fresh engine (tests, relaunch) goes on counting.
    SimpleAudioEngine::end();
    // The id counter outlives the engine object: an id kept from before end() cannot match a sound
    // of the new engine.
    unsigned next = SimpleAudioEngine::getInstance()->playEffect("tap.mp3");
    EXPECT_GT(next, last);
}

TEST_F(AudioEngine, StoppingZeroUnknownFinishedOrStoppedIdsDoesNothing) {
    unsigned finished = engine->playEffect("tap.mp3");
    unsigned stopped = engine->playEffect("long.mp3");
    unsigned playing = engine->playEffect("long.mp3", true);
    unsigned silent = engine->playEffect("nothing.mp3");
    engine->stopEffect(stopped);
    clock = 1.0;  // tap.mp3 (0.9 s) has run out
    // The four plays and the real stop are traced as well; they are cleared so that the loop below
    // must add no event at all.
    Trace::get().clearCaptured();
    // The ids stand for no sound, one that ran out, one already stopped, one whose file was
    // missing, and one never handed out.
    for (unsigned id : {0u, finished, stopped, silent, playing + 1000}) {
        engine->stopEffect(id);
        engine->pauseEffect(id);
        engine->resumeEffect(id);
    }
    EXPECT_TRUE(events("sound").empty());
    EXPECT_TRUE(engine->isEffectPlaying(playing));
    EXPECT_FALSE(engine->isEffectPaused(playing));
    engine->stopEffect(playing);
    // The second stop finds no voice and leaves no trace, which is why exactly one event is
    // expected.
    engine->stopEffect(playing);
    auto stops = events("sound");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0], "{\"ev\":\"sound\",\"op\":\"stop\",\"id\":" + std::to_string(playing) + "}");
    EXPECT_EQ(engine->getActiveEffectCount(), 0u);
}

// The play event is written with the requested name and loop flag even if the file cannot be used.
// A separate missing event then reports the file, and a file that exists but cannot be decoded is
// reported the same way.
TEST_F(AudioEngine, PlayIsTracedAndMissingOrBrokenFilesAreSilentSounds) {
    unsigned a = engine->playEffect("tap.mp3");
    unsigned b = engine->playEffect("nothing.mp3", true);
    unsigned c = engine->playEffect("broken.mp3");
    auto plays = events("sound");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0], "{\"ev\":\"sound\",\"op\":\"play\",\"file\":\"tap.mp3\",\"id\":" + std::to_string(a) +
                            ",\"loop\":false}");
    EXPECT_EQ(plays[1], "{\"ev\":\"sound\",\"op\":\"play\",\"file\":\"nothing.mp3\",\"id\":" + std::to_string(b) +
                            ",\"loop\":true}");
    auto missing = events("missing");
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0], "{\"ev\":\"missing\",\"file\":\"nothing.mp3\"}");
    EXPECT_EQ(missing[1], "{\"ev\":\"missing\",\"file\":\"broken.mp3\"}");
    EXPECT_TRUE(engine->isEffectPlaying(a));
    EXPECT_FALSE(engine->isEffectPlaying(b));  // even looping: nothing to loop
    EXPECT_FALSE(engine->isEffectPlaying(c));
}

// Three voices of the same 0.9 s sound start at 0: one plays through, one loops, and one is paused
// at 0.5 s. Each is checked just before and just after the moment it should end.
TEST_F(AudioEngine, EffectsEndWhenTheirLengthHasPlayedPausedTimeExcluded) {
    unsigned once = engine->playEffect("tap.mp3");
    unsigned looped = engine->playEffect("tap.mp3", true);
    unsigned paused = engine->playEffect("tap.mp3");
    clock = 0.5;
    engine->pauseEffect(paused);
    EXPECT_TRUE(engine->isEffectPaused(paused));
    clock = 0.89;
    EXPECT_TRUE(engine->isEffectPlaying(once));
    clock = 0.91;
    EXPECT_FALSE(engine->isEffectPlaying(once));
    EXPECT_TRUE(engine->isEffectPlaying(looped));
    clock = 10.0;
    // A paused effect still counts as playing; isEffectPaused() tells the two apart. Background
    // music differs: isBackgroundMusicPlaying() is false while paused.
    EXPECT_TRUE(engine->isEffectPlaying(paused));  // paused at 0.5 s of 0.9 s
    // 0.4 s are left when it resumes at 10.0, so it ends at 10.4, between the two checks below.
    engine->resumeEffect(paused);
    clock = 10.39;
    EXPECT_TRUE(engine->isEffectPlaying(paused));
    clock = 10.41;
    EXPECT_FALSE(engine->isEffectPlaying(paused));
    EXPECT_TRUE(engine->isEffectPlaying(looped));
    clock = 1000;
    EXPECT_TRUE(engine->isEffectPlaying(looped));
}

TEST_F(AudioEngine, AllEffectsStopPauseAndResumeTogether) {
    unsigned a = engine->playEffect("long.mp3");
    unsigned b = engine->playEffect("long.mp3", true);
    engine->pauseAllEffects();
    EXPECT_TRUE(engine->isEffectPaused(a));
    EXPECT_TRUE(engine->isEffectPaused(b));
    clock = 100;  // paused sounds do not run out
    engine->resumeAllEffects();
    EXPECT_FALSE(engine->isEffectPaused(a));
    // Paused at 0 and resumed at 100, the 3.6 s sound ends at 103.6, so it is still playing here.
    clock = 103.5;
    EXPECT_TRUE(engine->isEffectPlaying(a));
    engine->stopAllEffects();
    engine->stopAllEffects();  // nothing left: still reported
    EXPECT_EQ(engine->getActiveEffectCount(), 0u);
    EXPECT_FALSE(engine->isEffectPlaying(b));
    auto ops = events("sound");
    // Only the last four events are compared; the two plays come before them. The calls for all
    // effects trace one event each, not one for each voice.
    std::vector<std::string> tail(ops.end() - 4, ops.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"{\"ev\":\"sound\",\"op\":\"pauseAll\"}",
                                              "{\"ev\":\"sound\",\"op\":\"resumeAll\"}",
                                              "{\"ev\":\"sound\",\"op\":\"stopAll\"}",
                                              "{\"ev\":\"sound\",\"op\":\"stopAll\"}"}));
}

// What a voice is heard at is its own gain times the effects volume. The product is worked out
// anew when the volume changes, so a sound started while muted becomes audible later.
TEST_F(AudioEngine, EffectsVolumeMutesPlayingAndLaterVoicesButIdsAndTracesGoOn) {
    // The last argument is the gain of this voice: 0.5 * 0 is silent, and 0.5 * 1 brings 0.5 back
    // below.
    unsigned before = engine->playEffect("long.mp3", true, 1.0f, 0.0f, 0.5f);
    engine->setEffectsVolume(0);
    EXPECT_FLOAT_EQ(headless->effectVolume(before), 0.0f);
    unsigned muted = engine->playEffect("tap.mp3");
    EXPECT_NE(muted, 0u);
    EXPECT_TRUE(engine->isEffectPlaying(muted));
    EXPECT_FLOAT_EQ(headless->effectVolume(muted), 0.0f);
    engine->setEffectsVolume(1.0f);
    EXPECT_FLOAT_EQ(headless->effectVolume(before), 0.5f);  // its own gain stays
    EXPECT_FLOAT_EQ(headless->effectVolume(muted), 1.0f);
    engine->setEffectsVolume(7.0f);  // clamped
    EXPECT_FLOAT_EQ(engine->getEffectsVolume(), 1.0f);
    auto vols = events("volume");
    // The clamped call is traced too, which makes three events.
    ASSERT_EQ(vols.size(), 3u);
    EXPECT_EQ(vols[0], "{\"ev\":\"volume\",\"kind\":\"effects\",\"value\":0.0}");
    EXPECT_EQ(vols[1], "{\"ev\":\"volume\",\"kind\":\"effects\",\"value\":1.0}");
    auto plays = events("sound");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NE(plays[1].find("\"id\":" + std::to_string(muted)), std::string::npos);
}

// Walks one engine through the life of its music on a single timeline: replace, run out, pause,
// loop, stop, rewind and a missing file. The clock is never set back, so each expected end is the
// start time plus the track length.
TEST_F(AudioEngine, MusicReplacesTheCurrentTrackAndFollowsItsVolume) {
    engine->setBackgroundMusicVolume(0.0f);
    engine->playBackgroundMusic("main screen.mp3", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(headless->musicVolume(), 0.0f);  // silent music still plays
    engine->setBackgroundMusicVolume(1.0f);
    EXPECT_FLOAT_EQ(headless->musicVolume(), 1.0f);
    engine->playBackgroundMusic("long.mp3", false);
    // The engine reports the name it was asked for, while the backend holds the resolved path.
    EXPECT_EQ(engine->getBackgroundMusicFile(), "long.mp3");
    EXPECT_EQ(fs::path(headless->musicPath()).filename(), "long.mp3");
    // long.mp3 started at 0 and ends at 3.6, between this check and the next.
    clock = 3.5;
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    clock = 3.7;  // a track that does not loop ends
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->playBackgroundMusic("main screen.mp3", true);
    engine->pauseBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->resumeBackgroundMusic();
    // Far beyond the 1.8 s of the track, so it can only be playing because it loops.
    clock = 100;
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->stopBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // Rewinding starts the track again, looping as it was asked to.
    engine->playBackgroundMusic("long.mp3", false);
    // Started at 100, the track would end at 103.6. Rewinding at 103.0 moves the end to 106.6,
    // which the checks at 106.5 and 106.7 enclose.
    clock = 103.0;
    engine->rewindBackgroundMusic();
    clock = 106.5;
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    clock = 106.7;
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->stopBackgroundMusic();
    engine->playBackgroundMusic("no music.mp3", true);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    EXPECT_EQ(events("missing"), std::vector<std::string>{"{\"ev\":\"missing\",\"file\":\"no music.mp3\"}"});
    // Replacing a track traces the new play without a stop, and pausing, resuming and rewinding
    // add no music event. A stop is traced even when the track has already run out, as at the
    // second one here.
    EXPECT_EQ(events("music"), (std::vector<std::string>{
                                   "{\"ev\":\"music\",\"op\":\"play\",\"file\":\"main screen.mp3\",\"loop\":true}",
                                   "{\"ev\":\"music\",\"op\":\"play\",\"file\":\"long.mp3\",\"loop\":false}",
                                   "{\"ev\":\"music\",\"op\":\"play\",\"file\":\"main screen.mp3\",\"loop\":true}",
                                   "{\"ev\":\"music\",\"op\":\"stop\"}",
                                   "{\"ev\":\"music\",\"op\":\"play\",\"file\":\"long.mp3\",\"loop\":false}",
                                   "{\"ev\":\"music\",\"op\":\"stop\"}",
                                   "{\"ev\":\"music\",\"op\":\"play\",\"file\":\"no music.mp3\",\"loop\":true}",
                               }));
    EXPECT_EQ(events("volume").front(), "{\"ev\":\"volume\",\"kind\":\"music\",\"value\":0.0}");
}

TEST_F(AudioEngine, DefaultBackendRunsOnTheTraceClock) {
    // Ending the engine drops the fixture's backend, so the next instance picks its default one,
    // which does not follow the member clock.
    SimpleAudioEngine::end();
    SimpleAudioEngine* e = SimpleAudioEngine::getInstance();
    EXPECT_STREQ(e->getBackend()->name(), "headless");
    // Seconds and frame number move together at 60 frames a second. The sound starts at 2.0 and
    // ends at 2.9, between 2.85 and 2.95.
    Trace::get().setClock(2.0, 120);
    unsigned id = e->playEffect("tap.mp3");
    Trace::get().setClock(2.85, 171);
    EXPECT_TRUE(e->isEffectPlaying(id));
    Trace::get().setClock(2.95, 177);
    EXPECT_FALSE(e->isEffectPlaying(id));
    // A relaunch sets the clock back to 0: a sound playing then keeps its place.
    unsigned again = e->playEffect("tap.mp3");
    // The sound began at 2.95 and has played 0 s, so after the jump back its whole 0.9 s still lie
    // ahead and it ends at 0.9 on the new clock.
    Trace::get().setClock(0.0, 0);
    EXPECT_TRUE(e->isEffectPlaying(again));
    Trace::get().setClock(0.85, 51);
    EXPECT_TRUE(e->isEffectPlaying(again));
    Trace::get().setClock(0.95, 57);
    EXPECT_FALSE(e->isEffectPlaying(again));
    Trace::get().setClock(0, 0);
}

TEST_F(AudioEngine, MusicPlaysOnAcrossSceneChangesOnTheDirectorsClock) {
    SimpleAudioEngine::end();  // the default backend: the trace clock the director drives
    SimpleAudioEngine* e = SimpleAudioEngine::getInstance();
    Director* d = Director::getInstance();
    // The director is a singleton too; it is reset here and at the end so that no scene carries
    // over between tests.
    d->reset();
    d->runWithScene(Scene::create());
    d->mainLoop();
    e->playBackgroundMusic("main screen.mp3", true);
    unsigned voice = e->playEffect("long.mp3");
    for (int i = 0; i < 3; ++i) {
        d->replaceScene(Scene::create());
        // At 60 frames a second the three rounds and the push and pop take 182 frames, about 3.03
        // s, so the 3.6 s voice is still playing after them. The 60 frames at the end bring it to
        // about 4.03 s.
        for (int f = 0; f < 60; ++f) d->mainLoop();
        EXPECT_TRUE(e->isBackgroundMusicPlaying()) << "after scene change " << i;
    }
    d->pushScene(Scene::create());
    d->mainLoop();
    d->popScene();
    d->mainLoop();
    EXPECT_TRUE(e->isBackgroundMusicPlaying());
    EXPECT_EQ(e->getBackgroundMusicFile(), "main screen.mp3");
    // A voice is not stopped by the scene change either; it ends by itself
    // after its 3.6 s.
    EXPECT_TRUE(e->isEffectPlaying(voice));
    for (int f = 0; f < 60; ++f) d->mainLoop();
    EXPECT_FALSE(e->isEffectPlaying(voice));
    EXPECT_EQ(events("music").size(), 1u);  // the one play, no stop
    d->reset();
}
