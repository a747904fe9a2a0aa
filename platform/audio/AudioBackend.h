// The sound output behind SimpleAudioEngine. The engine owns the ids, the
// volumes and the trace; a backend only makes (or pretends to make) noise.
// Every call comes from the main thread. Volumes handed in are final (engine
// volume times the sound's own gain), 0..1.
#pragma once

#include <string>

namespace plat {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Name for logs ("headless", "sdl").
    virtual const char* name() const = 0;

    // Starts sound `id` from the resolved file `path`. Returns false when the
    // file cannot be decoded; the engine then keeps the id as a silent sound.
    virtual bool startEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                             float volume) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void setEffectVolume(unsigned id, float volume) = 0;
    // Whether the sound still sounds (or sits paused). False once a
    // non-looping sound has run out.
    virtual bool isEffectActive(unsigned id) = 0;
    // Decodes ahead of time; false when the file cannot be decoded.
    virtual bool preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;

    // One background track at a time: starting one replaces the current one.
    virtual bool startMusic(const std::string& path, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool isMusicActive() = 0;

    // Called on the main thread before each engine operation: a backend whose
    // device reports on another thread hands those reports over here.
    virtual void poll() {}
};

}  // namespace plat
