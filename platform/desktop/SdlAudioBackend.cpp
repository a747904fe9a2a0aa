#include "SdlAudioBackend.h"

namespace plat {

struct SdlAudioBackend::Impl {};

SdlAudioBackend::SdlAudioBackend() : _impl(std::make_unique<Impl>()) {}
SdlAudioBackend::~SdlAudioBackend() = default;
std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() { return nullptr; }
bool SdlAudioBackend::startEffect(unsigned, const std::string&, bool, float, float, float) { return false; }
void SdlAudioBackend::stopEffect(unsigned) {}
void SdlAudioBackend::pauseEffect(unsigned) {}
void SdlAudioBackend::resumeEffect(unsigned) {}
void SdlAudioBackend::setEffectVolume(unsigned, float) {}
bool SdlAudioBackend::isEffectActive(unsigned) { return false; }
bool SdlAudioBackend::preloadEffect(const std::string&) { return false; }
void SdlAudioBackend::unloadEffect(const std::string&) {}
bool SdlAudioBackend::startMusic(const std::string&, bool, float) { return false; }
void SdlAudioBackend::stopMusic() {}
void SdlAudioBackend::pauseMusic() {}
void SdlAudioBackend::resumeMusic() {}
void SdlAudioBackend::setMusicVolume(float) {}
bool SdlAudioBackend::isMusicActive() { return false; }
void SdlAudioBackend::poll() {}

}  // namespace plat
