// The audio engine the game talks to: one-shot and looping effects with ids,
// one background music track, and the two volumes.
//
//   unsigned id = SimpleAudioEngine::getInstance()->playEffect("tap.mp3");
//   SimpleAudioEngine::getInstance()->stopEffect(id);
//
// Ids are never 0 and never reused in the process; stopping 0, an unknown id
// or a sound that has already finished does nothing. A missing or undecodable
// file is logged (trace "missing") and still gets an id: it is a silent sound
// that has already finished. Files are resolved through FileUtils.
//
// Trace events:
//   {"ev":"sound","op":"play","file":f,"id":n,"loop":b}
//   {"ev":"sound","op":"stop","id":n}
//   {"ev":"sound","op":"stopAll"} / "pauseAll" / "resumeAll"
//   {"ev":"music","op":"play","file":f,"loop":b}, {"ev":"music","op":"stop"}
//   {"ev":"volume","kind":"music"|"effects","value":v}
//
// The output goes through an AudioBackend: the headless one by default (it
// keeps time on the trace clock and knows MP3/WAV lengths, so sounds end),
// SDL2_mixer in the desktop runner. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "audio/AudioBackend.h"

namespace plat {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Stops everything and goes back to a fresh headless engine (tests). Ids
    // keep counting: they are never reused in the process.
    static void end();

    // Music.
    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic() const { return true; }
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setBackgroundMusicVolume(float volume);
    // The file of the current music ("" when none was started or it stopped).
    std::string getBackgroundMusicFile() const { return _musicFile; }

    // Effects.
    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void pauseEffect(unsigned soundId);
    void pauseAllEffects();
    void resumeEffect(unsigned soundId);
    void resumeAllEffects();
    void stopEffect(unsigned soundId);
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // Whether an effect id is still sounding or paused (false for 0, unknown,
    // finished or stopped ids).
    bool isEffectPlaying(unsigned soundId);
    bool isEffectPaused(unsigned soundId);
    // Number of effects still sounding or paused.
    size_t getActiveEffectCount();
    // The last id handed out (0 before the first effect).
    static unsigned getLastEffectId();

    // Replaces the output (stops what plays on the old one). Null restores
    // the headless backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return _backend.get(); }

private:
    SimpleAudioEngine();
    ~SimpleAudioEngine();
    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;

    struct Voice {
        std::string file;
        float gain = 1;
        bool loop = false;
        bool paused = false;
    };
    // Forgets the effects the backend reports as finished.
    void prune();
    std::string resolve(const std::string& file, bool* found);

    std::unique_ptr<AudioBackend> _backend;
    std::map<unsigned, Voice> _voices;  // effects that may still sound
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
    std::string _musicFile;
    bool _musicPaused = false;
    bool _musicLoop = false;
};

}  // namespace plat
