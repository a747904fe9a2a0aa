// The desktop's audio output through SDL2_mixer: effects on mixer channels
// mapped to the engine's ids, background music as mixer music. The mixer
// reports finished channels on its audio thread; the callback only queues the
// channel under a lock, and poll() (main thread) takes the queue over.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

namespace plat {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the audio device (and SDL's audio subsystem when needed); null
    // when there is no device, so the caller keeps the headless backend.
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;

    const char* name() const override { return "sdl"; }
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

    void poll() override;

    struct Impl;

private:
    SdlAudioBackend();
    std::unique_ptr<Impl> _impl;
};

}  // namespace plat
