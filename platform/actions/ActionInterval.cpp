/*
 * Drives node animations and the composites that schedule other actions. A composite retains its
 * children, starts a child when it is due, feeds it a local time of its own and stops it; the node
 * animations read their start values in startWithTarget and set the node's property from t in
 * update. t usually runs from 0 to 1, but an easing may push it outside that range or backwards. A
 * child can stop its own composite in the middle of an update, for example by removing the node.
 * For that reason the composites copy the target first, record a child's new state before calling
 * its start or stop, and check that state again afterwards.
 */
#include "actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "core/Node.h"

namespace plat {

namespace {

// Gives the creation reference to the autorelease pool. A caller that wants to keep the action
// must retain it, as the composites do with their children.
template <class T>
T* autoreleased(T* obj) {
    obj->autorelease();
    return obj;
}

// Linear blend that lands exactly on `b` at t = 1.
float blend(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

// The clamp is needed because an overshooting t leaves the byte range, and converting such a float
// to uint8_t is undefined. From 200 to 250 at t = 1.5 the blend is 275 and gives 255. Fractions
// are cut off, so 0 to 255 at t = 0.5 gives 127.
uint8_t blendByte(uint8_t a, uint8_t b, float t) {
    if (t == 1.0f) return b;
    float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// The comparison is also false for NaN, so a NaN duration becomes 0 as well.
double nonNegative(double d) { return d > 0 ? d : 0.0; }

// Upper bound of cycles a repeat runs in one update (zero-length bodies and
// eased repeats that jump far ahead); keeps a frame from being held up.
constexpr uint64_t kMaxCyclesPerUpdate = Repeat::kMaxZeroLengthRuns;

}  // namespace

// ---- Sequence -------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence;
    s->initWithActions(actions);
    return autoreleased(s);
}

// The list ends at the first null, so a null `two` gives a sequence of one step and a null `one`
// gives an empty one.
Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return create(std::vector<FiniteTimeAction*>{one, two});
}

// Lays the steps end to end: durations 1, 0 and 2 get the starts 0, 1 and 1 and a total of 3.
// Durations are read here once, so a child whose duration changes later keeps its old slot.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    for (Step& s : _steps) s.action->release();
    _steps.clear();
    _total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) break;
        a->retain();
        const double d = nonNegative(a->getPreciseDuration());
        _steps.push_back(Step{a, _total, d, State::Fresh});
        _total += d;
    }
    // The base class gets the total rounded to float; the step arithmetic keeps using the double
    // in _total.
    ActionInterval::initWithDuration(static_cast<float>(_total));
    _current = -1;
    return true;
}

Sequence::~Sequence() {
    for (Step& s : _steps) s.action->release();
}

// Copies the steps but not the progress: the new sequence has fresh steps. It gives up with null
// if a step's clone is null or not a finite-time action.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Step& s : _steps) {
        auto* c = dynamic_cast<FiniteTimeAction*>(s.action->clone());
        if (!c) return nullptr;
        copies.push_back(c);
    }
    Sequence* s = create(copies);
    s->setTag(getTag());
    return s;
}

// Also serves as a restart. A step still running from the previous run is stopped before all steps
// become fresh, so each start of a step is paired with a stop.
void Sequence::startWithTarget(Node* target) {
    for (Step& s : _steps) {
        if (s.state == State::Running) {
            s.state = State::Fresh;
            s.action->stop();
        }
        s.state = State::Fresh;
    }
    ActionInterval::startWithTarget(target);
    _current = -1;
    _stopped = false;
}

// Only the step at _current can be running, so it is the only one to stop. _stopped tells an
// updatePrecise further up the call stack that it must not start another timed step.
void Sequence::stop() {
    _stopped = true;
    if (_current >= 0 && static_cast<size_t>(_current) < _steps.size()) {
        Step& s = _steps[static_cast<size_t>(_current)];
        if (s.state == State::Running) {
            s.state = State::Finished;
            s.action->stop();
        }
    }
    ActionInterval::stop();
}

// Brings a step to its end from whatever state it is in. A fresh one is started first, so a step
// that a long frame skips over still reads its start values and applies its full effect.
void Sequence::finishStep(size_t i, Node* target) {
    Step& s = _steps[i];
    if (s.state == State::Finished) return;
    if (s.state == State::Fresh) {
        s.state = State::Running;
        s.action->startWithTarget(target);
    }
    if (s.state != State::Running) return;
    s.action->updatePrecise(1.0);
    // If the step stopped the sequence during its update, stop() has already stopped it and marked
    // it finished; this check prevents a second stop.
    if (s.state == State::Running) {
        s.state = State::Finished;
        s.action->stop();
    }
}

// Undoes a step that time has moved back before. A running one is put to its own t = 0 and
// stopped, and a finished one with a length becomes fresh so that it can run again.
void Sequence::rewindStep(size_t i) {
    Step& s = _steps[i];
    if (s.state == State::Running) {
        s.action->updatePrecise(0.0);
        if (s.state == State::Running) {
            s.state = State::Fresh;
            s.action->stop();
        }
    } else if (s.state == State::Finished && s.duration > 0) {
        // A zero-length step that ran stays done: its effect happens once.
        s.state = State::Fresh;
    }
}

// Finds the step that covers the time, rewinds or finishes the steps between it and the last one,
// then updates it. With durations 1, 0 and 2, t = 0.5 is time 1.5: steps 0 and 1 are finished, and
// step 2 gets (1.5 - 1) / 2 = 0.25.
void Sequence::updatePrecise(double t) {
    Node* target = _target;  // stays valid if a step stops the sequence
    if (_steps.empty() || !target) return;
    const double time = t * _total;
    const size_t n = _steps.size();
    // The last step is the default because at t = 1 or beyond no step's end lies after the time.
    // On an overshoot it then gets a local time above 1.
    size_t found = n - 1;
    for (size_t i = 0; i < n; ++i) {
        const Step& s = _steps[i];
        if (s.duration > 0 && time < s.start + s.duration) {
            found = i;
            break;
        }
    }
    const long f = static_cast<long>(found);
    // An easing may swing time back into an earlier step.
    for (long j = _current; j > f; --j) rewindStep(static_cast<size_t>(j));
    // After a swing back this makes the catch-up loop below empty. Otherwise that loop begins with
    // the current step itself, which still has to be brought to its end.
    if (_current > f) _current = f;
    // Steps passed since the last update run to their end, one after another.
    for (long j = std::max(_current, 0L); j < f; ++j) {
        // Set before the step runs, so that a stop() coming from inside it finds the right step.
        _current = j;
        finishStep(static_cast<size_t>(j), target);
    }
    _current = f;
    Step& s = _steps[found];
    // A zero-length step has no local time to divide by. It is run to its end here, even when an
    // earlier step has just stopped the sequence.
    if (!(s.duration > 0)) {
        finishStep(found, target);
    } else {
        // A finished step is found here when time has swung back into it; it is started again and
        // not updated in its finished state.
        if (s.state == State::Finished && !_stopped) s.state = State::Fresh;
        if (s.state == State::Fresh && !_stopped) {
            s.state = State::Running;
            s.action->startWithTarget(target);
        }
        if (s.state == State::Running) {
            // The exact 1.0 matters: the division can round to just under 1, and the animations
            // set their exact end value only when t equals 1.
            const double local = (t == 1.0) ? 1.0 : (time - s.start) / s.duration;
            s.action->updatePrecise(local);
        }
    }
    if (_stopped && s.state == State::Running) {
        s.state = State::Finished;
        s.action->stop();
    }
}

// ---- Spawn ----------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn;
    s->initWithActions(actions);
    return autoreleased(s);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return create(std::vector<FiniteTimeAction*>{one, two});
}

// All parts begin at time 0, so the total is the longest duration, not the sum: parts of 1 and 3
// last 3.
bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    for (Part& p : _parts) p.action->release();
    _parts.clear();
    _total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) break;
        a->retain();
        const double d = nonNegative(a->getPreciseDuration());
        _parts.push_back(Part{a, d, State::Fresh});
        _total = std::max(_total, d);
    }
    ActionInterval::initWithDuration(static_cast<float>(_total));
    return true;
}

Spawn::~Spawn() {
    for (Part& p : _parts) p.action->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Part& p : _parts) {
        auto* c = dynamic_cast<FiniteTimeAction*>(p.action->clone());
        if (!c) return nullptr;
        copies.push_back(c);
    }
    Spawn* s = create(copies);
    s->setTag(getTag());
    return s;
}

// All parts are reset before the first one starts, because starting a part may stop the whole
// spawn and stop() relies on the states being right.
void Spawn::startWithTarget(Node* target) {
    for (Part& p : _parts) {
        if (p.state == State::Running) {
            p.state = State::Fresh;
            p.action->stop();
        }
        p.state = State::Fresh;
    }
    ActionInterval::startWithTarget(target);
    _stopped = false;
    for (Part& p : _parts) {
        // An earlier part's start may have stopped the spawn; the parts not yet started then stay
        // fresh.
        if (_stopped) break;
        p.state = State::Running;
        p.action->startWithTarget(target);
    }
}

// Marks every running part finished. If this happens during updatePrecise, the parts later in the
// list are then skipped, unlike the due steps of a sequence.
void Spawn::stop() {
    _stopped = true;
    for (Part& p : _parts) {
        if (p.state == State::Running) {
            p.state = State::Finished;
            p.action->stop();
        }
    }
    ActionInterval::stop();
}

// Turns the common time into each part's own. With parts of 1 and 3, t = 0.5 is time 1.5: the
// short part is past its end, gets 1.0 and is stopped, while the long one gets 0.5.
void Spawn::updatePrecise(double t) {
    Node* target = _target;
    if (!target) return;
    const double time = t * _total;
    for (Part& p : _parts) {
        if (!(p.duration > 0)) {
            // A zero-length part takes effect at the first update after the start and is finished
            // from then on; a swing back does not run it again.
            if (p.state != State::Running) continue;
            p.action->updatePrecise(1.0);
        } else {
            // The longest parts take the whole t, overshoot included; shorter
            // ones end when their own time is up.
            const bool longest = p.duration >= _total;
            const double local = (t == 1.0) ? 1.0 : time / p.duration;
            // Only shorter parts can need a restart. The longest ones are never finished by this
            // loop and stay running until the spawn is stopped.
            if (p.state == State::Finished && !longest && local < 1.0 && !_stopped) {
                p.state = State::Running;  // an easing swung back
                p.action->startWithTarget(target);
            }
            if (p.state != State::Running) continue;
            if (longest || local < 1.0) {
                p.action->updatePrecise(local);
                continue;
            }
            p.action->updatePrecise(1.0);
        }
        if (p.state == State::Running) {
            p.state = State::Finished;
            p.action->stop();
        }
    }
    if (_stopped) {
        for (Part& p : _parts) {
            if (p.state == State::Running) {
                p.state = State::Finished;
                p.action->stop();
            }
        }
    }
}

// ---- Repeat ---------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        logAssert("Repeat::create: action must not be null");
        return nullptr;
    }
    auto* r = new Repeat;
    r->initWithAction(action, times);
    return autoreleased(r);
}

// The new action is retained before the old one is released, so passing the same action again
// cannot destroy it. The total is fixed here: a body of 0.5 repeated 4 times lasts 2.
bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    _times = times;
    _total = nonNegative(action->getPreciseDuration()) * static_cast<double>(times);
    ActionInterval::initWithDuration(static_cast<float>(_total));
    return true;
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

Repeat* Repeat::clone() const {
    auto* c = dynamic_cast<FiniteTimeAction*>(_inner->clone());
    if (!c) return nullptr;
    Repeat* r = create(c, _times);
    r->setTag(getTag());
    return r;
}

// Ends a cycle left running by an earlier run, then counts from zero. The body itself is started
// only by the first update.
void Repeat::startWithTarget(Node* target) {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _stopped = false;
}

void Repeat::stop() {
    _stopped = true;
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

// Works out how many cycles should be complete by now, runs the missing ones to their end, then
// updates the cycle in progress. With a body of 0.5 and 4 times, t = 0.6 is time 1.2: two cycles
// are due, and the third gets (1.2 - 1.0) / 0.5 = 0.4.
void Repeat::updatePrecise(double t) {
    Node* target = _target;
    if (!target || _times == 0) return;
    const double innerD = nonNegative(_inner->getPreciseDuration());
    // Completes one cycle, going on with a cycle already in progress or starting a new one. The
    // flag is tested again after each call because the body may have stopped the repeat, which has
    // then stopped the body too.
    auto runCycle = [&] {
        if (!_innerRunning) {
            _innerRunning = true;
            _inner->startWithTarget(target);
        }
        if (_innerRunning) _inner->updatePrecise(1.0);
        if (_innerRunning) {
            _innerRunning = false;
            _inner->stop();
        }
        ++_completed;
    };
    if (!(innerD > 0)) {
        // A zero-length body: the repeat has no length either and is updated
        // once; it runs its body all its times then, within a bound.
        const uint64_t runs = std::min<uint64_t>(_times, kMaxCyclesPerUpdate);
        // The count is still 0 only before the body has run, so the message appears once per start
        // and not on later updates.
        if (runs < _times && _completed == 0) {
            log("Repeat: a zero-length action repeated %u times runs %u times", _times,
                static_cast<unsigned>(runs));
        }
        while (_completed < runs && !_stopped) runCycle();
        return;
    }
    const double time = t * _total;
    uint64_t due;
    // Takes the count directly, since rounding in the division could leave it one cycle short at
    // the end.
    if (t >= 1.0) {
        due = _times;
    } else {
        // The limits are applied while the value is still a double, because converting a negative
        // or too large double to an integer is undefined. A negative t gives 0 cycles.
        const double k = std::floor(time / innerD);
        due = k <= 0 ? 0 : (k >= static_cast<double>(_times) ? _times : static_cast<uint64_t>(k));
    }
    // A jump over more cycles than the bound is spread out: later updates go on from _completed.
    if (due > _completed + kMaxCyclesPerUpdate) due = _completed + kMaxCyclesPerUpdate;
    while (_completed < due) {
        runCycle();
        // runCycle has left no body running here, so nothing more needs stopping. Unlike a
        // sequence, the repeat drops the cycles still due.
        if (_stopped) return;
    }
    // Once all cycles are done the body is not started again, so the node keeps the state the last
    // cycle left.
    if (_completed < _times) {
        if (!_innerRunning) {
            _innerRunning = true;
            _inner->startWithTarget(target);
        }
        const double local = (time - static_cast<double>(_completed) * innerD) / innerD;
        if (_innerRunning) _inner->updatePrecise(local);
    }
    if (_stopped && _innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
}

// ---- RepeatForever --------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logAssert("RepeatForever::create: action must not be null");
        return nullptr;
    }
    auto* r = new RepeatForever;
    r->initWithAction(action);
    return autoreleased(r);
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    // The length 0 does not end this action: step() drives the body and isDone() stays false.
    ActionInterval::initWithDuration(0);
    return true;
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const {
    auto* c = dynamic_cast<ActionInterval*>(_inner->clone());
    if (!c) return nullptr;
    RepeatForever* r = create(c);
    r->setTag(getTag());
    return r;
}

// The body is not started here but in the first step(), which also sees to its restarts.
void RepeatForever::startWithTarget(Node* target) {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::startWithTarget(target);
    _local = 0;
    _stopped = false;
}

void RepeatForever::stop() {
    _stopped = true;
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

// Keeps its own clock instead of a t, since there is no total to divide by. With a body of 0.5,
// _local = 0.4 and dt = 0.7 the time is 1.1: two cycles end, 0.1 is left, and the running cycle
// gets 0.2.
void RepeatForever::step(float dt) {
    Node* target = _target;
    if (!target || _stopped) return;
    // The first tick counts as time 0, so the body is seen at its beginning whatever that frame's
    // dt was.
    if (_firstTick) {
        _firstTick = false;
        _local = 0;
    } else {
        _local += dt;
    }
    const double d = nonNegative(_inner->getPreciseDuration());
    if (!_innerRunning) {
        _innerRunning = true;
        _inner->startWithTarget(target);
    }
    if (!(d > 0)) {
        // A zero-length body runs once per frame.
        if (_innerRunning) _inner->updatePrecise(1.0);
        if (_innerRunning) {
            _innerRunning = false;
            _inner->stop();
        }
        _local = 0;
        return;
    }
    uint64_t cycles = 0;
    while (_local >= d) {
        // Each cycle is taken to exactly 1 before the next starts, so a body that moves by a delta
        // adds its full delta every time.
        if (_innerRunning) _inner->updatePrecise(1.0);
        if (_innerRunning) {
            _innerRunning = false;
            _inner->stop();
        }
        // Subtracting the length instead of resetting to 0 carries the surplus into the next
        // cycle, so the rhythm does not depend on the frame rate.
        _local -= d;
        if (_stopped) return;
        // At the bound the remaining whole cycles are dropped without being run, but the position
        // within the cycle is kept. _local is then below d and the loop ends.
        if (++cycles >= kMaxCyclesPerUpdate) _local = std::fmod(_local, d);
        _innerRunning = true;
        _inner->startWithTarget(target);
    }
    if (_innerRunning) _inner->updatePrecise(_local / d);
}

// ---- DelayTime ------------------------------------------------------------

DelayTime* DelayTime::create(float d) {
    // Its update does nothing; the duration alone counts, as a gap between the steps of a
    // sequence.
    auto* a = new DelayTime;
    a->initWithDuration(d);
    return autoreleased(a);
}

DelayTime* DelayTime::clone() const {
    DelayTime* a = create(_duration);
    a->setTag(getTag());
    return a;
}

// ---- MoveBy / MoveTo ------------------------------------------------------

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* a = new MoveBy;
    a->initWithDuration(d, delta);
    return autoreleased(a);
}

bool MoveBy::initWithDuration(float d, const Vec2& delta) {
    ActionInterval::initWithDuration(d);
    _delta = delta;
    return true;
}

MoveBy* MoveBy::clone() const {
    MoveBy* a = create(_duration, _delta);
    a->setTag(getTag());
    return a;
}

// _previous starts equal to the node's position, so the first update sees no outside movement.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _start = _previous = _firstStart = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the node since the last frame (another move, a
    // setPosition) is kept: this move only adds its own change.
    const Vec2 current = _target->getPosition();
    // Shifts the start by the outside change. From 0 with a delta of 10, t = 0.5 puts the node at
    // 5; if something else then sets it to 8, the start becomes 3, and t = 0.6 gives 3 + 6 = 9.
    _start += current - _previous;
    Vec2 next = _start + _delta * t;
    // Lands on the given point without rounding error, but only if _start was never shifted;
    // otherwise the jump to _end would wipe out the other movement.
    if (_hasEnd && t == 1.0f && _start == _firstStart) next = _end;
    _target->setPosition(next);
    _previous = next;
}

MoveTo* MoveTo::create(float d, const Vec2& position) {
    auto* a = new MoveTo;
    a->initWithDuration(d, position);
    return autoreleased(a);
}

// Skips MoveBy's version because the delta is not known until the node's position is read at the
// start.
bool MoveTo::initWithDuration(float d, const Vec2& position) {
    ActionInterval::initWithDuration(d);
    _end = position;
    _hasEnd = true;
    return true;
}

// Copies from _end, since _delta depends on where the last run started.
MoveTo* MoveTo::clone() const {
    MoveTo* a = create(_duration, _end);
    a->setTag(getTag());
    return a;
}

// The base start must come first, as it sets the _start used here. A restart from another position
// therefore gets a new delta to the same point.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _delta = _end - _start;
}

// ---- JumpBy / JumpTo ------------------------------------------------------

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy;
    a->initWithDuration(d, delta, height, jumps);
    return autoreleased(a);
}

bool JumpBy::initWithDuration(float d, const Vec2& delta, float height, int jumps) {
    ActionInterval::initWithDuration(d);
    _delta = delta;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const {
    JumpBy* a = create(_duration, _delta, _height, _jumps);
    a->setTag(getTag());
    return a;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _start = _previous = _firstStart = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    const float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    const float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    const float x = _delta.x * t;
    const Vec2 current = _target->getPosition();
    _start += current - _previous;
    Vec2 next = _start + Vec2(x, y);
    if (_hasEnd && t == 1.0f && _start == _firstStart) next = _end;
    _target->setPosition(next);
    _previous = next;
}

JumpTo* JumpTo::create(float d, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo;
    a->initWithDuration(d, position, height, jumps);
    return autoreleased(a);
}

bool JumpTo::initWithDuration(float d, const Vec2& position, float height, int jumps) {
    // The empty delta only holds the place until startWithTarget computes the real one.
    JumpBy::initWithDuration(d, Vec2(), height, jumps);
    _end = position;
    _hasEnd = true;
    return true;
}

JumpTo* JumpTo::clone() const {
    JumpTo* a = create(_duration, _end, _height, _jumps);
    a->setTag(getTag());
    return a;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _end - _start;
}

// ---- ScaleTo / ScaleBy ----------------------------------------------------

ScaleTo* ScaleTo::create(float d, float s) { return create(d, s, s); }

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = new ScaleTo;
    a->initWithDuration(d, sx, sy);
    return autoreleased(a);
}

bool ScaleTo::initWithDuration(float d, float sx, float sy) {
    ActionInterval::initWithDuration(d);
    _endX = sx;
    _endY = sy;
    return true;
}

ScaleTo* ScaleTo::clone() const {
    ScaleTo* a = create(_duration, _endX, _endY);
    a->setTag(getTag());
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScale(blend(_startX, _endX, t), blend(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float d, float s) { return create(d, s, s); }

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy;
    a->initWithDuration(d, sx, sy);
    // The factors are kept apart from _endX and _endY, which every start overwrites with absolute
    // scales. Restarts and clones need the factors.
    a->_byX = sx;
    a->_byY = sy;
    return autoreleased(a);
}

ScaleBy* ScaleBy::clone() const {
    ScaleBy* a = create(_duration, _byX, _byY);
    a->setTag(getTag());
    return a;
}

// Turns the factors into the end scale that ScaleTo::update blends to: a scale of 2 with a factor
// of 1.5 ends at 3. ScaleTo's start has to run first to read the current scale.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

// ---- RotateTo / RotateBy --------------------------------------------------

RotateTo* RotateTo::create(float d, float degrees) {
    auto* a = new RotateTo;
    a->initWithDuration(d, degrees);
    return autoreleased(a);
}

bool RotateTo::initWithDuration(float d, float degrees) {
    ActionInterval::initWithDuration(d);
    _dst = degrees;
    return true;
}

RotateTo* RotateTo::clone() const {
    RotateTo* a = create(_duration, _dst);
    a->setTag(getTag());
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Start from the current angle reduced to one turn and go the short way.
    _start = std::fmod(target->getRotation(), 360.0f);
    // The remainder lies between -360 and 360, so one correction is enough. From 350 to 10 it is
    // -340, which becomes 20, and the node turns forward through 360.
    double diff = std::fmod(static_cast<double>(_dst) - _start, 360.0);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    _diff = static_cast<float>(diff);
}

// The last value is _dst itself, because _start + _diff may be the same direction a full turn
// away: 350 + 20 is 370, and the node ends at 10.
void RotateTo::update(float t) {
    if (!_target) return;
    _target->setRotation(t == 1.0f ? _dst : _start + _diff * t);
}

RotateBy* RotateBy::create(float d, float degrees) {
    auto* a = new RotateBy;
    a->initWithDuration(d, degrees);
    return autoreleased(a);
}

bool RotateBy::initWithDuration(float d, float degrees) {
    ActionInterval::initWithDuration(d);
    _angle = degrees;
    return true;
}

RotateBy* RotateBy::clone() const {
    RotateBy* a = create(_duration, _angle);
    a->setTag(getTag());
    return a;
}

// Unlike RotateTo, the angle is not reduced, so 720 degrees makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (!_target) return;
    _target->setRotation(t == 1.0f ? _start + _angle : _start + _angle * t);
}

// ---- FadeTo / FadeIn / FadeOut --------------------------------------------

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    auto* a = new FadeTo;
    a->initWithDuration(d, opacity);
    return autoreleased(a);
}

bool FadeTo::initWithDuration(float d, uint8_t opacity) {
    ActionInterval::initWithDuration(d);
    _to = opacity;
    return true;
}

FadeTo* FadeTo::clone() const {
    FadeTo* a = create(_duration, _to);
    a->setTag(getTag());
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    _target->setOpacity(blendByte(_from, _to, t));
}

FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn;
    // Only the end is fixed: the fade begins at the node's current opacity, so a node already at
    // 255 shows no change.
    a->initWithDuration(d, 255);
    return autoreleased(a);
}

FadeIn* FadeIn::clone() const {
    FadeIn* a = create(_duration);
    a->setTag(getTag());
    return a;
}

FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut;
    a->initWithDuration(d, 0);
    return autoreleased(a);
}

FadeOut* FadeOut::clone() const {
    FadeOut* a = create(_duration);
    a->setTag(getTag());
    return a;
}

// ---- Blink ----------------------------------------------------------------

Blink* Blink::create(float d, int times) {
    auto* a = new Blink;
    a->initWithDuration(d, times);
    return autoreleased(a);
}

bool Blink::initWithDuration(float d, int times) {
    ActionInterval::initWithDuration(d);
    _times = times;
    return true;
}

Blink* Blink::clone() const {
    Blink* a = create(_duration, _times);
    a->setTag(getTag());
    return a;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _originalVisible = target->isVisible();
    _restore = true;
}

// Runs before the base stop because it still needs the target. _restore allows one restore per
// start, so a repeated stop() does not overwrite a visibility set since.
void Blink::stop() {
    if (_target && _restore) _target->setVisible(_originalVisible);
    _restore = false;
    ActionInterval::stop();
}

// Each blink hides the node in the first half of its slice and shows it in the second. With 2
// times the slice is 0.5: t = 0.1 is hidden, t = 0.3 is visible. A count of 0 or less leaves the
// node alone.
void Blink::update(float t) {
    if (!_target || _times <= 0) return;
    if (t >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    const float slice = 1.0f / static_cast<float>(_times);
    const float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2);
}

// ---- TintTo ---------------------------------------------------------------

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo;
    a->initWithDuration(d, r, g, b);
    return autoreleased(a);
}

bool TintTo::initWithDuration(float d, uint8_t r, uint8_t g, uint8_t b) {
    ActionInterval::initWithDuration(d);
    _to = Color3B(r, g, b);
    return true;
}

TintTo* TintTo::clone() const {
    TintTo* a = create(_duration, _to.r, _to.g, _to.b);
    a->setTag(getTag());
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

// Each channel is blended and clamped by itself, so on an overshoot one channel can stay at its
// limit while the others go on.
void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(blendByte(_from.r, _to.r, t), blendByte(_from.g, _to.g, t),
                              blendByte(_from.b, _to.b, t)));
}

}  // namespace plat
