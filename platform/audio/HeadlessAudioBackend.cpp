/*
 * Keeps the books for sounds that are never heard. Each voice stores the seconds played before its
 * current run and the clock value at which that run began, so its position is the sum of the two
 * parts. Pausing folds the run into the first part and resuming opens a new run. Nothing ends by
 * itself: a voice is found finished when its activity is asked for. All clock reads go through
 * now(), which also copes with a clock that jumps back.
 */
#include "audio/HeadlessAudioBackend.h"

#include "base/Trace.h"

namespace plat {

HeadlessAudioBackend::HeadlessAudioBackend() {
    _clock = [] { return Trace::get().time(); };
}

double HeadlessAudioBackend::now() {
    double t = _clock ? _clock() : 0;
    // A voice begun at 10 with the last reading at 14 and a new reading of 0 gets played = 4 and
    // runStart = 0. Paused voices have no open run and need no change.
    if (t < _lastClock) {
        // The clock restarted (a new launch): keep what has played so far
        // and go on counting from the new origin.
        auto restart = [&](Voice& v) {
            if (!v.paused) {
                v.played += _lastClock - v.runStart;
                v.runStart = t;
            }
        };
        for (auto& [id, v] : _effects) restart(v);
        if (_musicActive) restart(_music);
    }
    _lastClock = t;
    return t;
}

SoundInfo HeadlessAudioBackend::info(const std::string& path) {
    auto it = _infos.find(path);
    if (it != _infos.end()) return it->second;
    SoundInfo i = probeSoundFile(path);
    // Failed probes are cached as well, so a file that could not be decoded stays so until
    // unloadEffect drops its entry.
    _infos.emplace(path, i);
    return i;
}

bool HeadlessAudioBackend::finished(Voice& v) {
    // A negative duration means there is no known end, so such a voice stays active until stopped,
    // like a loop.
    if (v.loop || v.duration < 0) return false;
    double played = v.played + (v.paused ? 0 : now() - v.runStart);
    // Half a millisecond of slack so a sound exactly n frames long ends on
    // frame n despite rounding of the clock.
    return played + 5e-4 >= v.duration;
}

void HeadlessAudioBackend::pause(Voice& v) {
    if (v.paused) return;
    v.played += now() - v.runStart;
    v.paused = true;
}

void HeadlessAudioBackend::resume(Voice& v) {
    if (!v.paused) return;
    // The run starts afresh, which leaves the pause out: paused at 5 with 2 seconds played and
    // resumed at 9, the voice has played 3 seconds at 10.
    v.runStart = now();
    v.paused = false;
}

bool HeadlessAudioBackend::startEffect(unsigned id, const std::string& path, bool loop, float, float, float volume) {
    SoundInfo i = info(path);
    if (!i.decodable) return false;
    Voice v;
    v.path = path;
    v.duration = i.duration;
    v.loop = loop;
    v.volume = volume;
    v.runStart = now();
    _effects[id] = v;
    return true;
}

void HeadlessAudioBackend::stopEffect(unsigned id) { _effects.erase(id); }

void HeadlessAudioBackend::pauseEffect(unsigned id) {
    auto it = _effects.find(id);
    if (it != _effects.end()) pause(it->second);
}

void HeadlessAudioBackend::resumeEffect(unsigned id) {
    auto it = _effects.find(id);
    if (it != _effects.end()) resume(it->second);
}

void HeadlessAudioBackend::setEffectVolume(unsigned id, float volume) {
    auto it = _effects.find(id);
    if (it != _effects.end()) it->second.volume = volume;
}

bool HeadlessAudioBackend::isEffectActive(unsigned id) {
    auto it = _effects.find(id);
    if (it == _effects.end()) return false;
    if (finished(it->second)) {
        // Finished effects are removed here, on being asked about; later calls with the id then
        // find nothing.
        _effects.erase(it);
        return false;
    }
    return true;
}

bool HeadlessAudioBackend::preloadEffect(const std::string& path) { return info(path).decodable; }

// Voices already playing carry their own duration and are not affected.
void HeadlessAudioBackend::unloadEffect(const std::string& path) { _infos.erase(path); }

bool HeadlessAudioBackend::startMusic(const std::string& path, bool loop, float volume) {
    // Stays false until the new voice is complete, so a clock restart inside now() does not touch
    // the old or half-filled one. An undecodable file therefore also leaves no music active.
    _musicActive = false;
    SoundInfo i = info(path);
    if (!i.decodable) return false;
    _music = Voice();
    _music.path = path;
    _music.duration = i.duration;
    _music.loop = loop;
    _music.volume = volume;
    _music.runStart = now();
    _musicActive = true;
    return true;
}

void HeadlessAudioBackend::stopMusic() { _musicActive = false; }
void HeadlessAudioBackend::pauseMusic() { if (_musicActive) pause(_music); }
void HeadlessAudioBackend::resumeMusic() { if (_musicActive) resume(_music); }
void HeadlessAudioBackend::setMusicVolume(float volume) { _music.volume = volume; }

bool HeadlessAudioBackend::isMusicActive() {
    if (_musicActive && finished(_music)) _musicActive = false;
    return _musicActive;
}

float HeadlessAudioBackend::effectVolume(unsigned id) const {
    auto it = _effects.find(id);
    return it == _effects.end() ? -1.0f : it->second.volume;
}

}  // namespace plat
