/*
 * Queues an animation when the action is updated, not when it starts; the skeleton it queues on is
 * fixed at creation and need not be the node that runs the action.
 */
#include "CCAddAnimation.h"

#include <new>

using namespace plat;

CCAddAnimation* CCAddAnimation::create(SkeletonAnimation* skeleton, const std::string& name, bool loop) {
    CCAddAnimation* a = new (std::nothrow) CCAddAnimation();
    if (a && a->init(skeleton, name, loop)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

CCAddAnimation::~CCAddAnimation() {
    if (_skeleton) _skeleton->release();
}

bool CCAddAnimation::init(SkeletonAnimation* skeleton, const std::string& name, bool loop) {
    if (!initWithDuration(0)) return false;
    _skeleton = skeleton;
    // Paired with the release in the destructor, so the skeleton outlives a waiting action.
    if (_skeleton) _skeleton->retain();
    _name = name;
    _loop = loop;
    return true;
}

void CCAddAnimation::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

void CCAddAnimation::update(float) {
    // One action object queues one entry, however often update is called.
    if (_queued || !_skeleton) return;
    _queued = true;
    _skeleton->addAnimation(0, _name, _loop, 0);
}
