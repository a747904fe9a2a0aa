/*
 * Plays voices and step sounds through the audio engine, keeping one id for each kind in TagVocal
 * and TagSFX so that a later call can stop the sound.
 */
#include "VoiceService.h"

#include "GameState.h"
#include "KitHelpers.h"
#include "SceneKit.h"

using namespace plat;

void VoiceService::SayNow(const std::string& file) {
    auto* audio = SimpleAudioEngine::getInstance();
    // The old voice is stopped first, since the next line overwrites its id.
    audio->stopEffect(static_cast<unsigned>(TagVocal));
    TagVocal = static_cast<int>(KitPlayOnce(file));
}

void VoiceService::Say(float delay, const std::string& file) {
    Scene* owner = KitNewestScene();
    if (!owner) owner = Director::getInstance()->getRunningScene();
    if (!owner) {
        SayNow(file);
        return;
    }
    const std::string copy = file;
    owner->runAction(
        Sequence::create(DelayTime::create(delay), CallFunc::create([copy] { SayNow(copy); }), nullptr));
}

void VoiceService::SayOneOf(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    // With 3 lines, a draw of 7 picks index 1.
    SayNow(lines[random32() % lines.size()]);
}

void VoiceService::StartStepSound(const std::string& file, bool loop) {
    TagSFX = static_cast<int>(loop ? KitPlayLoop(file) : KitPlayOnce(file));
}

void VoiceService::StopStepSound() { SimpleAudioEngine::getInstance()->stopEffect(static_cast<unsigned>(TagSFX)); }
