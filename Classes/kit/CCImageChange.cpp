/*
 * Hands the picture change to a second action: startWithTarget starts a delay and a one-frame
 * animation on the target, while this action only takes up the same time in its own sequence. That
 * is why update does nothing.
 */
#include "CCImageChange.h"

#include <new>

using namespace plat;

CCImageChange* CCImageChange::create(const std::string& file, float duration) {
    CCImageChange* a = new (std::nothrow) CCImageChange();
    if (a && a->init(file, duration)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

// With no duration the picture changes without a wait.
CCImageChange* CCImageChange::create(const std::string& file) { return create(file, 0.0f); }

CCImageChange::~CCImageChange() = default;

bool CCImageChange::init(const std::string& file, float duration) {
    if (!initWithDuration(duration)) return false;
    _fileName = file;
    return true;
}

bool CCImageChange::init(const std::string& file) { return init(file, 0.0f); }

void CCImageChange::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // A picture that cannot be loaded leaves the sprite as it is.
    if (!TextureCache::getInstance()->addImage(_fileName)) return;
    // A one-frame animation of the whole picture, 0.1 s a frame; its last
    // frame stays.
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile(_fileName);
    animation->setDelayPerUnit(0.1f);
    // For a duration of 2 s the picture appears after 2 s and the chain ends at 2.1 s. The chain
    // belongs to the target, so stopping this action does not stop it.
    target->runAction(Sequence::create(DelayTime::create(getDuration()), Animate::create(animation), nullptr));
}

void CCImageChange::stop() { ActionInterval::stop(); }

void CCImageChange::update(float) {}

CCImageChange* CCImageChange::clone() const { return create(_fileName, getDuration()); }
