/*
 * Moves a ProgressTimer's percentage in step with an action's progress. ProgressTo picks up its
 * starting value from the timer when it starts, while ProgressFromTo is given both ends up front.
 * Each update mixes the two ends through blend and sets the result on the timer.
 */
#include "actions/ActionProgressTimer.h"

#include "draw/ProgressTimer.h"

namespace plat {

namespace {
// The end value is returned as it is at t = 1, because a + (b - a) * t can miss b by a rounding
// error. From 20 to 80, t = 0.5 gives 50.
float blend(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo;
    a->initWithDuration(duration, percent);
    a->autorelease();
    return a;
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    ActionInterval::initWithDuration(duration);
    _to = percent;
    return true;
}

ProgressTo* ProgressTo::clone() const {
    ProgressTo* a = create(_duration, _to);
    a->setTag(getTag());
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at every start, so a repeated or cloned action sets out from what the timer shows at
    // that moment.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) _from = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(blend(_from, _to, t));
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo;
    a->initWithDuration(duration, fromPercent, toPercent);
    a->autorelease();
    return a;
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercent, float toPercent) {
    ActionInterval::initWithDuration(duration);
    _from = fromPercent;
    _to = toPercent;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const {
    ProgressFromTo* a = create(_duration, _from, _to);
    a->setTag(getTag());
    return a;
}

void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(blend(_from, _to, t));
}

}  // namespace plat
