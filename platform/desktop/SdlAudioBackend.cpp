/*
 * Plays sound effects and one music track through SDL_mixer. `startEffect` ties an id to the
 * channel the mixer picks, and the later calls find the channel by that id. The tie ends through
 * `forget`, either on an explicit stop or unload, or when `poll`, `isEffectActive` or a reuse of
 * the channel finds the sound over. Decoded effects stay cached by path until they are unloaded or
 * the backend is destroyed.
 */
#include "desktop/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <deque>
#include <mutex>

#include "base/Log.h"

namespace plat {

namespace {
// Sizes both the mixer's channel pool and the `idOn` table, so a channel number can index the
// table directly.
constexpr int kChannels = 32;

// Filled by the mixer's channel-finished callback on the audio thread (or on
// the main thread inside Mix_HaltChannel); emptied by poll().
std::mutex g_finishedMutex;
// Global because the mixer's callback is a plain function that receives nothing but the channel
// number.
std::deque<int> g_finished;

// SDL_mixer forbids calling its functions from this callback, so the bookkeeping is left to
// `poll`.
void channelFinished(int channel) {
    std::lock_guard<std::mutex> lock(g_finishedMutex);
    g_finished.push_back(channel);
}

// Adding 0.5 rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 and becomes 90.
// Values outside 0 to 1 are clamped.
int mixVolume(float v) { return std::clamp(int(v * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME); }
}  // namespace

struct SdlAudioBackend::Impl {
    bool startedAudioSubsystem = false;
    std::map<std::string, Mix_Chunk*> chunks;  // decoded effects by path
    std::map<unsigned, int> channelOf;         // id -> channel
    int idOn[kChannels] = {};                  // channel -> id (0: free)
    Mix_Music* music = nullptr;
    bool musicPaused = false;

    // Since null is cached as well, a file that cannot be decoded is tried and logged once, until
    // `unloadEffect` removes its entry.
    Mix_Chunk* chunk(const std::string& path) {
        auto it = chunks.find(path);
        if (it != chunks.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        if (!c) log("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        chunks.emplace(path, c);  // a failure is remembered too
        return c;
    }
    void forget(unsigned id) {
        auto it = channelOf.find(id);
        if (it == channelOf.end()) return;
        // The channel may already belong to a newer id, whose entry must stay.
        if (idOn[it->second] == int(id)) idOn[it->second] = 0;
        channelOf.erase(it);
    }
};

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("audio: no audio device (%s); sounds stay silent", SDL_GetError());
            return nullptr;
        }
        b->_impl->startedAudioSubsystem = true;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the mixer (%s); sounds stay silent", Mix_GetError());
        if (b->_impl->startedAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Cleared because the destructor runs when `b` goes out of scope and would otherwise quit
        // the subsystem a second time.
        b->_impl->startedAudioSubsystem = false;
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    {
        std::lock_guard<std::mutex> lock(g_finishedMutex);
        // Drops channel numbers left over from an earlier backend before new ones can arrive.
        g_finished.clear();
    }
    Mix_ChannelFinished(channelFinished);
    return b;
}

SdlAudioBackend::SdlAudioBackend() : _impl(std::make_unique<Impl>()) {}

SdlAudioBackend::~SdlAudioBackend() {
    if (!_impl) return;
    // The callback is removed first, so the halts below queue nothing. Playback then stops before
    // the music and chunks it reads are freed, and the mixer closes last.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_impl->music) Mix_FreeMusic(_impl->music);
    for (auto& [path, c] : _impl->chunks)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    if (_impl->startedAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::poll() {
    std::deque<int> done;
    {
        std::lock_guard<std::mutex> lock(g_finishedMutex);
        // Swapping keeps the lock short, so the audio thread never waits for the loop below.
        done.swap(g_finished);
    }
    for (int ch : done) {
        if (ch < 0 || ch >= kChannels) continue;
        // A channel that plays again already belongs to a newer id (the old
        // one was let go when the channel was handed out).
        if (Mix_Playing(ch)) continue;
        if (unsigned id = unsigned(_impl->idOn[ch])) _impl->forget(id);
    }
}

// Returns false only if the file cannot be decoded. The unnamed parameter is the pitch, which is
// not applied.
bool SdlAudioBackend::startEffect(unsigned id, const std::string& path, bool loop, float, float pan, float volume) {
    Mix_Chunk* c = _impl->chunk(path);
    if (!c) return false;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) {
        // Every channel busy: the sound is dropped, its id stays valid.
        log("audio: no free channel for %s", path.c_str());
        return true;
    }
    // The channel's last sound may have ended without `poll` having run since; its id is let go
    // before the slot is reused.
    if (unsigned old = unsigned(_impl->idOn[ch])) _impl->forget(old);
    _impl->idOn[ch] = int(id);
    _impl->channelOf[id] = ch;
    Mix_Volume(ch, mixVolume(volume));
    if (pan != 0) {
        // Panning lowers the far side and leaves the near one full: 0.5 gives left 127 and right
        // 382, clamped to 255.
        Uint8 left = Uint8(std::clamp(int(255 * (1 - pan)), 0, 255));
        Uint8 right = Uint8(std::clamp(int(255 * (1 + pan)), 0, 255));
        Mix_SetPanning(ch, left, right);
    } else {
        // Full volume on both sides is how SDL_mixer switches panning off.
        Mix_SetPanning(ch, 255, 255);
    }
    return true;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    auto it = _impl->channelOf.find(id);
    if (it == _impl->channelOf.end()) return;
    int ch = it->second;
    // Forgotten before the halt, so when `poll` later meets the queued channel it finds no id
    // there.
    _impl->forget(id);
    Mix_HaltChannel(ch);  // runs the finished callback here, on this thread
}

void SdlAudioBackend::pauseEffect(unsigned id) {
    auto it = _impl->channelOf.find(id);
    if (it != _impl->channelOf.end()) Mix_Pause(it->second);
}

void SdlAudioBackend::resumeEffect(unsigned id) {
    auto it = _impl->channelOf.find(id);
    if (it != _impl->channelOf.end()) Mix_Resume(it->second);
}

void SdlAudioBackend::setEffectVolume(unsigned id, float volume) {
    auto it = _impl->channelOf.find(id);
    if (it != _impl->channelOf.end()) Mix_Volume(it->second, mixVolume(volume));
}

// A paused channel still counts as playing for the mixer, so a paused effect is active. A finished
// one is forgotten here without waiting for `poll`.
bool SdlAudioBackend::isEffectActive(unsigned id) {
    auto it = _impl->channelOf.find(id);
    if (it == _impl->channelOf.end()) return false;
    if (!Mix_Playing(it->second)) {
        _impl->forget(id);
        return false;
    }
    return true;
}

bool SdlAudioBackend::preloadEffect(const std::string& path) { return _impl->chunk(path) != nullptr; }

void SdlAudioBackend::unloadEffect(const std::string& path) {
    auto it = _impl->chunks.find(path);
    if (it == _impl->chunks.end()) return;
    // Null marks a remembered decoding failure: there is nothing to free, but erasing the entry
    // lets a later start try the file again.
    if (Mix_Chunk* c = it->second) {
        // Channels still playing this chunk stop first.
        for (int ch = 0; ch < kChannels; ++ch)
            if (Mix_GetChunk(ch) == c && Mix_Playing(ch)) {
                if (unsigned id = unsigned(_impl->idOn[ch])) _impl->forget(id);
                Mix_HaltChannel(ch);
            }
        Mix_FreeChunk(c);
    }
    _impl->chunks.erase(it);
}

bool SdlAudioBackend::startMusic(const std::string& path, bool loop, float volume) {
    // The old track stops before the new one loads, so a failed load leaves silence.
    stopMusic();
    _impl->music = Mix_LoadMUS(path.c_str());
    if (!_impl->music) {
        log("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    Mix_VolumeMusic(mixVolume(volume));
    // Music counts plays where effects count repeats, so 1 here and 0 there both mean once.
    if (Mix_PlayMusic(_impl->music, loop ? -1 : 1) != 0) {
        log("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
        Mix_FreeMusic(_impl->music);
        _impl->music = nullptr;
        return false;
    }
    _impl->musicPaused = false;
    return true;
}

void SdlAudioBackend::stopMusic() {
    if (!_impl->music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(_impl->music);
    _impl->music = nullptr;
    _impl->musicPaused = false;
}

void SdlAudioBackend::pauseMusic() {
    if (!_impl->music) return;
    Mix_PauseMusic();
    _impl->musicPaused = true;
}

void SdlAudioBackend::resumeMusic() {
    if (!_impl->music) return;
    Mix_ResumeMusic();
    _impl->musicPaused = false;
}

void SdlAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixVolume(volume)); }

// The flag keeps a paused track active. A track that has played out is inactive, though it stays
// loaded until `stopMusic` or the next start.
bool SdlAudioBackend::isMusicActive() { return _impl->music && (Mix_PlayingMusic() || _impl->musicPaused); }

}  // namespace plat
