/*
 * Turns frame steps into progress values. A start records the target and rewinds the clock; a step
 * then moves the clock, raises the done flag once the end is reached, and only then passes the
 * progress on, so an update that asks isDone already gets the final answer.
 */
#include "core/Action.h"

#include <algorithm>

namespace plat {

// ---- Action ---------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

// ---- ActionInterval -------------------------------------------------------

bool ActionInterval::initWithDuration(float d) {
    _duration = d > 0 ? d : 0.0f;
    _elapsed = 0;
    _firstTick = true;
    _done = false;
    return true;
}

bool ActionInterval::isDone() const { return _done; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    const double d = getPreciseDuration();
    // Written as a negation so that a NaN duration ends here too instead of reaching the division.
    if (!(d > 0)) {
        // A zero-length action is updated exactly once, at its end.
        _done = true;
        updatePrecise(1.0);
        return;
    }
    // With d = 2, an elapsed 0.5 gives 0.25, and an overshoot to 2.01 gives exactly 1.
    const double t = std::clamp(_elapsed / d, 0.0, 1.0);
    if (_elapsed >= d) _done = true;
    updatePrecise(t);
}

// ---- ActionInstant --------------------------------------------------------

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1.0f);
}

}  // namespace plat
