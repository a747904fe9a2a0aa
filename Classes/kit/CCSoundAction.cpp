/*
 * Ties a sound effect to an action's lifetime: startWithTarget plays it and keeps the id, stop
 * uses that id to end it, and update has nothing to do in between.
 */
#include "CCSoundAction.h"

#include <new>

using namespace plat;

CCSoundAction* CCSoundAction::create(const std::string& file, float duration, int loop) {
    CCSoundAction* a = new (std::nothrow) CCSoundAction();
    if (a && a->init(file, duration, loop)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

CCSoundAction::~CCSoundAction() = default;

bool CCSoundAction::init(const std::string& file, float duration, int loop) {
    if (!initWithDuration(duration)) return false;
    _fileName = file;
    _loop = loop;
    return true;
}

void CCSoundAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Any non-zero loop value repeats the effect; it plays at normal pitch, centred, at full gain.
    _soundId = SimpleAudioEngine::getInstance()->playEffect(_fileName.c_str(), _loop != 0, 1.0f, 0.0f, 1.0f);
}

void CCSoundAction::stop() {
    ActionInterval::stop();
    // An id of 0 means there is no effect to stop.
    if (_soundId) SimpleAudioEngine::getInstance()->stopEffect(_soundId);
}

void CCSoundAction::update(float) {}

CCSoundAction* CCSoundAction::clone() const { return create(_fileName, getDuration(), _loop); }

// A sound is not played backwards, so the reverse equals the clone.
CCSoundAction* CCSoundAction::reverse() const { return create(_fileName, getDuration(), _loop); }
