// Frame animation: an Animation is a list of sprite frames with a delay each;
// Animate shows them on a sprite in turn and keeps the last frame at its end
// (unless the animation asks to restore the original frame).
#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"
#include "core/Action.h"

namespace plat {

class SpriteFrame;

// One frame of an animation: a sprite frame shown for `delayUnits` times the
// animation's delay per unit.
class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;
    SpriteFrame* getSpriteFrame() const { return _frame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units; }
    AnimationFrame* clone() const;

private:
    AnimationFrame() = default;
    SpriteFrame* _frame = nullptr;
    float _delayUnits = 1;
};

class Animation : public Ref {
public:
    static Animation* create();
    // Every frame lasts `delay` seconds; the whole list plays `loops` times.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay = 0,
                                             unsigned loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned loops = 1);
    ~Animation() override;

    // A frame made of the whole picture in the file. A file that cannot be
    // loaded adds no frame (the texture cache reports it as missing).
    void addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrame(SpriteFrame* frame);
    void addFrame(AnimationFrame* frame);
    const std::vector<AnimationFrame*>& getFrames() const { return _frames; }

    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    // Length of one pass over the frames.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    void setLoops(unsigned loops) { _loops = loops; }
    unsigned getLoops() const { return _loops; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    Animation* clone() const;

private:
    Animation() = default;
    std::vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0;
    float _totalDelayUnits = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Plays an animation on a sprite (on any other node it does nothing). Lasts
// the animation's duration times its loops; a zero-length animation shows its
// last frame at once. Frames without a texture are skipped, so a missing
// picture leaves the sprite as it was.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return _animation; }
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return _currentFrame; }

    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updatePrecise(t); }
    void updatePrecise(double t) override;
    double getPreciseDuration() const override { return _total; }

private:
    Animation* _animation = nullptr;
    std::vector<double> _splitTimes;  // start of each frame within one pass, 0..1
    double _total = 0;
    size_t _nextFrame = 0;
    uint64_t _executedLoops = 0;
    int _currentFrame = -1;
    SpriteFrame* _originalFrame = nullptr;
};

}  // namespace plat
