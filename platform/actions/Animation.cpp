/*
 * Builds frame lists and plays them on a sprite. An Animation holds retained AnimationFrames and
 * sums their delay units; Animate turns those units into start times between 0 and 1 when it is
 * initialised. While running, updatePrecise maps the action's progress to a loop and a position
 * within it, then shows the frames that have come due. startWithTarget resets that playback state
 * and may remember the sprite's own frame, which stop puts back.
 */
#include "actions/Animation.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "draw/Sprite.h"
#include "draw/SpriteFrame.h"
#include "draw/Texture2D.h"
#include "draw/TextureCache.h"

namespace plat {

// ---- AnimationFrame -------------------------------------------------------

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    auto* f = new AnimationFrame;
    f->setSpriteFrame(frame);
    f->_delayUnits = delayUnits;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() {
    if (_frame) _frame->release();
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    // Retained before the old one is released, so setting the frame already held cannot drop its
    // last reference in between.
    if (frame) frame->retain();
    if (_frame) _frame->release();
    _frame = frame;
}

AnimationFrame* AnimationFrame::clone() const { return create(_frame, _delayUnits); }

// ---- Animation ------------------------------------------------------------

Animation* Animation::create() {
    auto* a = new Animation;
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned loops) {
    Animation* a = create();
    a->_delayPerUnit = delay;
    a->_loops = loops;
    // Each frame weighs one unit, so 4 frames with a delay of 0.1 last 0.4 seconds per pass. Null
    // entries are skipped and add no time.
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned loops) {
    Animation* a = create();
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    for (AnimationFrame* f : frames) a->addFrame(f);
    return a;
}

Animation::~Animation() {
    for (AnimationFrame* f : _frames) f->release();
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return;  // reported by the texture cache
    Rect rect(Vec2::ZERO, texture->getContentSize());
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    addFrame(AnimationFrame::create(frame, 1));
}

void Animation::addFrame(AnimationFrame* frame) {
    if (!frame) return;
    frame->retain();
    _frames.push_back(frame);
    // The sum is taken as frames are added, so a frame's delay units have to be final before it
    // comes here.
    _totalDelayUnits += frame->getDelayUnits();
}

Animation* Animation::clone() const {
    Animation* a = create();
    a->_delayPerUnit = _delayPerUnit;
    a->_loops = _loops;
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    // Frames are cloned so that changing a delay in the copy leaves this animation alone; the
    // sprite frames themselves are shared. addFrame rebuilds the unit total.
    for (AnimationFrame* f : _frames) a->addFrame(f->clone());
    return a;
}

// ---- Animate --------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        logAssert("Animate::create: animation must not be null");
        return nullptr;
    }
    auto* a = new Animate;
    a->initWithAnimation(animation);
    a->autorelease();
    return a;
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    animation->retain();
    if (_animation) _animation->release();
    _animation = animation;
    _total = static_cast<double>(animation->getDuration()) * animation->getLoops();
    // Written as a negation so that NaN ends up as 0 too, along with negative lengths.
    if (!(_total > 0)) _total = 0;
    ActionInterval::initWithDuration(static_cast<float>(_total));
    _splitTimes.clear();
    const double units = animation->getTotalDelayUnits();
    double accumulated = 0;
    for (AnimationFrame* f : animation->getFrames()) {
        // Delays of 1, 2 and 1 units give starts of 0, 0.25 and 0.75. With no units at all every
        // start is 0, so the first update runs straight through to the last frame. updatePrecise
        // indexes this list and the frame list together, so the frames must not change after this.
        _splitTimes.push_back(units > 0 ? accumulated / units : 0.0);
        accumulated += f->getDelayUnits();
    }
    return true;
}

Animate::~Animate() {
    if (_originalFrame) _originalFrame->release();
    if (_animation) _animation->release();
}

Animate* Animate::clone() const {
    // The copy plays its own clone of the animation, so later edits to one do not reach the other.
    Animate* a = create(_animation->clone());
    a->setTag(getTag());
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _nextFrame = 0;
    _executedLoops = 0;
    _currentFrame = -1;
    // A frame kept from an earlier run that was not stopped is released before a new one is taken.
    if (_originalFrame) {
        _originalFrame->release();
        _originalFrame = nullptr;
    }
    if (_animation->getRestoreOriginalFrame()) {
        if (auto* sprite = dynamic_cast<Sprite*>(target)) {
            _originalFrame = sprite->getSpriteFrame();
            if (_originalFrame) _originalFrame->retain();
        }
    }
}

void Animate::stop() {
    if (_originalFrame) {
        // The sprite is reached through _target, so the restore is done before the base class's
        // stop.
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_originalFrame);
        _originalFrame->release();
        _originalFrame = nullptr;
    }
    ActionInterval::stop();
}

void Animate::updatePrecise(double t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite) return;
    const auto& frames = _animation->getFrames();
    if (frames.empty()) return;
    double local = t;
    // With 3 loops, t = 0.5 gives x = 1.5: loop 1, halfway through the pass. A loop count of 0 is
    // treated as one pass here. At t = 1 the fraction would wrap to 0 and point at the first
    // frame, so local stays 1 and the remaining frames run to the last.
    if (t < 1.0) {
        const double x = std::max(0.0, t) * std::max(1u, _animation->getLoops());
        const auto loop = static_cast<uint64_t>(std::floor(x));
        // A new pass starts again at the first frame; frames of the previous pass not yet reached
        // are dropped.
        if (loop > _executedLoops) {
            _nextFrame = 0;
            _executedLoops = loop;
        }
        local = x - std::floor(x);
    }
    for (size_t i = _nextFrame; i < frames.size(); ++i) {
        // Start times ascend, so the first frame not yet due ends the search. After a long step
        // several frames may be set in a row, and the last one stays.
        if (_splitTimes[i] > local) break;
        SpriteFrame* frame = frames[i]->getSpriteFrame();
        if (frame && frame->getTexture()) sprite->setSpriteFrame(frame);
        _currentFrame = static_cast<int>(i);
        _nextFrame = i + 1;
    }
}

}  // namespace plat
