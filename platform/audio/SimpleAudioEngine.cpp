/*
 * Plays music and effects by name through a replaceable backend, and keeps the state that the
 * backend is not asked to remember: ids, gains, pause flags, volumes and the current track. File
 * names are resolved to paths first, and failures are logged and traced, not returned. Effect
 * calls that look at live sounds begin with prune(), which polls the backend and forgets sounds
 * that have run out, so _voices lists what is still playing or paused. Music has a single slot,
 * described by _musicFile and its flags.
 */
#include "audio/SimpleAudioEngine.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "audio/HeadlessAudioBackend.h"
#include "base/Log.h"
#include "base/Trace.h"

#include "base/FileUtils.h"

namespace plat {

namespace {
// Process-wide: ids are never reused, not even after end().
std::atomic<unsigned> g_lastId{0};
SimpleAudioEngine* g_engine = nullptr;

float clamp01(float v) {
    // std::clamp would hand NaN through, since every comparison with it is false.
    if (!(v == v)) return 0;  // NaN
    return std::clamp(v, 0.0f, 1.0f);
}

unsigned nextId() {
    unsigned id = ++g_lastId;
    if (id == 0) id = ++g_lastId;  // wrapped after 2^32 sounds: still never 0
    return id;
}

void traceMissing(const std::string& file) {
    log("audio: cannot play %s", file.c_str());
    Trace::get().event("missing").str("file", file);
}
}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (!g_engine) g_engine = new SimpleAudioEngine();
    return g_engine;
}

void SimpleAudioEngine::end() {
    if (!g_engine) return;
    // The destructor silences what is still playing. The next getInstance() builds a fresh engine
    // on the headless backend, while the id counter runs on, so an old id cannot name a new sound.
    delete g_engine;
    g_engine = nullptr;
}

unsigned SimpleAudioEngine::getLastEffectId() { return g_lastId.load(); }

SimpleAudioEngine::SimpleAudioEngine() : _backend(std::make_unique<HeadlessAudioBackend>()) {}

SimpleAudioEngine::~SimpleAudioEngine() {
    if (_backend) {
        for (auto& [id, v] : _voices) _backend->stopEffect(id);
        _backend->stopMusic();
    }
}

void SimpleAudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (_backend) {
        // The old backend is silenced while its ids are still listed. They are then forgotten,
        // because the new backend has started none of them.
        for (auto& [id, v] : _voices) _backend->stopEffect(id);
        _backend->stopMusic();
    }
    _voices.clear();
    _musicFile.clear();
    _musicPaused = false;
    _backend = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
    // The music volume outlives the swap and has to be handed over. The effects volume needs no
    // such call, as it is passed along with each sound started.
    _backend->setMusicVolume(_musicVolume);
}

std::string SimpleAudioEngine::resolve(const std::string& file, bool* found) {
    std::string path;
    if (!file.empty()) path = FileUtils::getInstance()->fullPathForFilename(file);
    *found = !path.empty();
    return path;
}

void SimpleAudioEngine::prune() {
    // Polling comes first so that endings reported on another thread are known before the voices
    // are asked about.
    _backend->poll();
    for (auto it = _voices.begin(); it != _voices.end();) {
        if (_backend->isEffectActive(it->first))
            ++it;
        else
            it = _voices.erase(it);
    }
}

// ---- music ----------------------------------------------------------------

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& file) {
    bool found = false;
    resolve(file, &found);
    // Only checks that the file can be found; nothing is decoded ahead of time.
    if (!found) traceMissing(file);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    _backend->poll();
    bool found = false;
    std::string path = resolve(file, &found);
    _backend->stopMusic();
    // Set even when the start below fails: the file then counts as the current track for pause and
    // rewind, while isBackgroundMusicPlaying still asks the backend.
    _musicFile = file;
    _musicPaused = false;
    _musicLoop = loop;
    if (!found || !_backend->startMusic(path, loop, _musicVolume)) traceMissing(file);
    Trace::get().event("music").str("op", "play").str("file", file).boolean("loop", loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool) {
    _backend->poll();
    _backend->stopMusic();
    _musicFile.clear();
    _musicPaused = false;
    Trace::get().event("music").str("op", "stop");
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    _backend->poll();
    if (_musicFile.empty() || _musicPaused) return;
    _backend->pauseMusic();
    _musicPaused = true;
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    _backend->poll();
    if (_musicFile.empty() || !_musicPaused) return;
    _backend->resumeMusic();
    _musicPaused = false;
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    _backend->poll();
    if (_musicFile.empty()) return;
    // Restarting is the one rewind every backend can do.
    bool found = false;
    // The file name stays set after a track has run out, so rewinding a finished track plays it
    // again.
    std::string path = resolve(_musicFile, &found);
    bool wasPaused = _musicPaused;
    _backend->stopMusic();
    // A paused track is started and paused at once, leaving it at the beginning and in agreement
    // with _musicPaused, which is not changed here.
    if (found && _backend->startMusic(path, _musicLoop, _musicVolume) && wasPaused) _backend->pauseMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    _backend->poll();
    // A paused track does not count as playing, although the backend may still call it active.
    return !_musicFile.empty() && !_musicPaused && _backend->isMusicActive();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clamp01(volume);
    _backend->poll();
    _backend->setMusicVolume(_musicVolume);
    Trace::get().event("volume").str("kind", "music").real("value", _musicVolume);
}

// ---- effects --------------------------------------------------------------

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clamp01(volume);
    prune();
    // Backends take final volumes, so the gain is applied again for each sound: an effects volume
    // of 0.5 and a gain of 0.8 give 0.4.
    for (auto& [id, v] : _voices) _backend->setEffectVolume(id, _effectsVolume * v.gain);
    Trace::get().event("volume").str("kind", "effects").real("value", _effectsVolume);
}

unsigned SimpleAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    prune();
    // The id is taken before the file is looked up, so the caller gets a non-zero id even when
    // nothing can be played. Such an id never enters _voices, and stopping, pausing or resuming it
    // does nothing.
    unsigned id = nextId();
    bool found = false;
    std::string path = resolve(file, &found);
    Voice v;
    v.file = file;
    v.gain = clamp01(gain);
    v.loop = loop;
    // Pan is limited to -1..1 and the gain to 0..1, but pitch is passed on as given.
    if (found && _backend->startEffect(id, path, loop, pitch, std::clamp(pan, -1.0f, 1.0f), _effectsVolume * v.gain))
        _voices.emplace(id, v);
    else
        traceMissing(file);
    Trace::get().event("sound").str("op", "play").str("file", file).integer("id", id).boolean("loop", loop);
    return id;
}

void SimpleAudioEngine::pauseEffect(unsigned soundId) {
    prune();
    auto it = _voices.find(soundId);
    // The flag keeps a second pause from reaching the backend.
    if (it == _voices.end() || it->second.paused) return;
    _backend->pauseEffect(soundId);
    it->second.paused = true;
}

void SimpleAudioEngine::resumeEffect(unsigned soundId) {
    prune();
    auto it = _voices.find(soundId);
    if (it == _voices.end() || !it->second.paused) return;
    _backend->resumeEffect(soundId);
    it->second.paused = false;
}

void SimpleAudioEngine::pauseAllEffects() {
    prune();
    for (auto& [id, v] : _voices) {
        if (v.paused) continue;
        _backend->pauseEffect(id);
        v.paused = true;
    }
    Trace::get().event("sound").str("op", "pauseAll");
}

void SimpleAudioEngine::resumeAllEffects() {
    prune();
    for (auto& [id, v] : _voices) {
        // Pauses are not told apart by origin, so sounds paused one by one through pauseEffect are
        // resumed here too.
        if (!v.paused) continue;
        _backend->resumeEffect(id);
        v.paused = false;
    }
    Trace::get().event("sound").str("op", "resumeAll");
}

void SimpleAudioEngine::stopEffect(unsigned soundId) {
    // A sound that ran out just before this call is dropped here, so stopping it leaves no "stop"
    // event in the trace.
    prune();
    auto it = _voices.find(soundId);
    if (it == _voices.end()) return;  // 0, unknown, finished or stopped already
    _backend->stopEffect(soundId);
    _voices.erase(it);
    Trace::get().event("sound").str("op", "stop").integer("id", soundId);
}

void SimpleAudioEngine::stopAllEffects() {
    prune();
    for (auto& [id, v] : _voices) _backend->stopEffect(id);
    _voices.clear();
    Trace::get().event("sound").str("op", "stopAll");
}

void SimpleAudioEngine::preloadEffect(const std::string& file) {
    bool found = false;
    std::string path = resolve(file, &found);
    // A file that is not found and one that cannot be decoded are reported in the same way.
    if (!found || !_backend->preloadEffect(path)) traceMissing(file);
}

void SimpleAudioEngine::unloadEffect(const std::string& file) {
    bool found = false;
    std::string path = resolve(file, &found);
    // An unknown file is passed over without a report, unlike in preloadEffect.
    if (found) _backend->unloadEffect(path);
}

bool SimpleAudioEngine::isEffectPlaying(unsigned soundId) {
    prune();
    // Also true for a paused sound, which keeps its entry; isEffectPaused tells the two apart.
    return _voices.count(soundId) != 0;
}

bool SimpleAudioEngine::isEffectPaused(unsigned soundId) {
    prune();
    auto it = _voices.find(soundId);
    return it != _voices.end() && it->second.paused;
}

size_t SimpleAudioEngine::getActiveEffectCount() {
    prune();
    // Paused sounds are counted, sounds that failed to start are not.
    return _voices.size();
}

}  // namespace plat
