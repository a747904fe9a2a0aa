// The audio backend of the simulator and the tests: no sound, only the state
// of every voice on a clock (by default the trace's virtual time, which the
// director advances by 1/60 s a frame). Non-looping effects and music end
// when their length (probed from the file, cached per path) has played;
// paused time does not count.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "audio/AudioBackend.h"
#include "audio/SoundInfo.h"

namespace plat {

class HeadlessAudioBackend : public AudioBackend {
public:
    HeadlessAudioBackend();
    // Seconds, non-decreasing; a clock that goes back (a relaunch) restarts
    // the voices' timing from the new value.
    void setClock(std::function<double()> clock) { _clock = std::move(clock); }

    const char* name() const override { return "headless"; }
    bool startEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                     float volume) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void setEffectVolume(unsigned id, float volume) override;
    bool isEffectActive(unsigned id) override;
    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

    bool startMusic(const std::string& path, bool loop, float volume) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicActive() override;

    // What a test may look at.
    float effectVolume(unsigned id) const;   // -1 for an unknown id
    float musicVolume() const { return _music.volume; }
    std::string musicPath() const { return _musicActive ? _music.path : std::string(); }
    SoundInfo info(const std::string& path);

private:
    struct Voice {
        std::string path;
        double duration = -1;
        double played = 0;     // seconds played before the current run
        double runStart = 0;   // clock at which the current run began
        bool paused = false;
        bool loop = false;
        float volume = 1;
    };
    double now();
    bool finished(Voice& v);
    void pause(Voice& v);
    void resume(Voice& v);

    std::function<double()> _clock;
    double _lastClock = 0;
    std::map<std::string, SoundInfo> _infos;
    std::map<unsigned, Voice> _effects;
    Voice _music;
    bool _musicActive = false;
};

}  // namespace plat
