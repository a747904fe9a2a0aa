/*
 * Computes the easing curves and plays an inner action through them. An ease made by makeEase
 * holds a reference to its inner action and starts it along with itself; each update then passes
 * the time through the virtual ease() and hands the result to the inner action. The flag
 * _innerRunning pairs every start of the inner action with one stop and blocks updates outside
 * that span. The macros near the end generate create, clone and ease for each concrete class, so a
 * class differs from its siblings only in its curve and its optional rate or period.
 */
#include "actions/ActionEase.h"

#include <cmath>
#include <numbers>

#include "base/Log.h"

namespace plat {

namespace tweenfunc {

namespace {
constexpr double kPi = std::numbers::pi;
// Sets how far the back curves overshoot: with this value backEaseIn dips to about -0.1 near t =
// 0.42 before it rises.
constexpr double kBack = 1.70158;

// The ends are pinned so that every eased action lands exactly on its end
// values whatever rounding the curve's formula has.
bool pinned(double t, double* out) {
    // The exact comparison is enough, as only the true ends need pinning. For other times *out is
    // left unset, so callers may read it only when this returns true.
    if (t == 0.0 || t == 1.0) {
        *out = t;
        return true;
    }
    return false;
}

double bounceTime(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
}  // namespace

double easeIn(double t, double rate) {
    double r;
    if (pinned(t, &r)) return r;
    return std::pow(t, rate);
}

// The inverse of easeIn for the same rate: with rate 2, 0.5 goes to 0.25 there and 0.25 back to
// 0.5 here. A rate of 0 makes the exponent infinite, which holds the value at 0 until t is 1.
double easeOut(double t, double rate) {
    double r;
    if (pinned(t, &r)) return r;
    return std::pow(t, 1 / rate);
}

double easeInOut(double t, double rate) {
    double r;
    if (pinned(t, &r)) return r;
    // Each half of the time gets its own half of the curve, and both give 0.5 in the middle. With
    // rate 2, t = 0.75 becomes 1.5 and yields 1 - 0.5 * 0.25 = 0.875.
    t *= 2;
    if (t < 1) return 0.5 * std::pow(t, rate);
    return 1.0 - 0.5 * std::pow(2 - t, rate);
}

double backEaseIn(double t) {
    double r;
    if (pinned(t, &r)) return r;
    return t * t * ((kBack + 1) * t - kBack);
}

double backEaseOut(double t) {
    double r;
    if (pinned(t, &r)) return r;
    // Moves t to -1..0, which turns the ease-in curve round: the value overshoots to about 1.1 and
    // then settles on 1.
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}

double backEaseInOut(double t) {
    double r;
    if (pinned(t, &r)) return r;
    // Each half of the curve is scaled by 0.5, which would halve the overshoot too. The larger
    // constant brings it back to about 0.1.
    const double s = kBack * 1.525;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}

double bounceEaseIn(double t) {
    double r;
    if (pinned(t, &r)) return r;
    // The bounce played backwards and upside down, so the small hops come first.
    return 1 - bounceTime(1 - t);
}

double bounceEaseOut(double t) {
    double r;
    if (pinned(t, &r)) return r;
    return bounceTime(t);
}

double bounceEaseInOut(double t) {
    double r;
    if (pinned(t, &r)) return r;
    // First half bounces in, second half bounces out, each squeezed into half the time and height.
    // For t = 0.25 this is (1 - 0.765625) * 0.5, about 0.117.
    if (t < 0.5) return (1 - bounceTime(1 - t * 2)) * 0.5;
    return bounceTime(t * 2 - 1) * 0.5 + 0.5;
}

double elasticEaseIn(double t, double period) {
    double r;
    if (pinned(t, &r)) return r;
    // Written as a negation so that NaN is caught along with zero and negative periods; the period
    // is a divisor below.
    if (!(period > 0)) period = 0.3;
    // A quarter period of phase shift puts the sine at -1 when the shifted time reaches 0, so the
    // swing arrives at exactly the full value of 1.
    const double s = period / 4;
    t -= 1;
    return -std::pow(2, 10 * t) * std::sin((t - s) * kPi * 2 / period);
}

double elasticEaseOut(double t, double period) {
    double r;
    if (pinned(t, &r)) return r;
    if (!(period > 0)) period = 0.3;
    const double s = period / 4;
    return std::pow(2, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
}

double elasticEaseInOut(double t, double period) {
    double r;
    if (pinned(t, &r)) return r;
    // A longer fallback than the 0.3 of the other two elastic curves, since time runs twice as
    // fast here.
    if (!(period > 0)) period = 0.3 * 1.5;
    const double s = period / 4;
    // Time now runs from -1 to 1. At 0 both branches give 0.5, so the swing in and the swing out
    // join without a jump.
    t = t * 2 - 1;
    if (t < 0) return -0.5 * std::pow(2, 10 * t) * std::sin((t - s) * kPi * 2 / period);
    return std::pow(2, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5 + 1;
}

double sineEaseIn(double t) {
    double r;
    if (pinned(t, &r)) return r;
    return 1 - std::cos(t * kPi / 2);
}

double sineEaseOut(double t) {
    double r;
    if (pinned(t, &r)) return r;
    return std::sin(t * kPi / 2);
}

double sineEaseInOut(double t) {
    double r;
    if (pinned(t, &r)) return r;
    return -0.5 * (std::cos(kPi * t) - 1);
}

// Here the pinning matters: the formula alone would start at 2^-10, about 0.001, instead of 0.
double expoEaseIn(double t) {
    double r;
    if (pinned(t, &r)) return r;
    return std::pow(2, 10 * (t - 1));
}

// The mirrored case: unpinned, the curve would end at about 0.999.
double expoEaseOut(double t) {
    double r;
    if (pinned(t, &r)) return r;
    return 1 - std::pow(2, -10 * t);
}

double expoEaseInOut(double t) {
    double r;
    if (pinned(t, &r)) return r;
    t *= 2;
    if (t < 1) return 0.5 * std::pow(2, 10 * (t - 1));
    return 0.5 * (2 - std::pow(2, -10 * (t - 1)));
}

}  // namespace tweenfunc

// ---- ActionEase -----------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    // Retain before release, so that setting the action already held does not destroy it in
    // between.
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    ActionInterval::initWithDuration(action->getDuration());
    return true;
}

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

double ActionEase::getPreciseDuration() const { return _inner ? _inner->getPreciseDuration() : 0.0; }

void ActionEase::startWithTarget(Node* target) {
    // A restart while still running first ends the previous run of the inner action. The flag is
    // cleared before the call, so a stop that comes back in from there does not stop the inner
    // action twice.
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::startWithTarget(target);
    _innerRunning = true;
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::updatePrecise(double t) {
    // The eased value can lie outside 0..1 with the back and elastic curves, and the inner action
    // receives it unclamped.
    if (_innerRunning) _inner->updatePrecise(ease(t));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    _rate = rate;
    return ActionEase::initWithAction(action);
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    _period = period;
    return ActionEase::initWithAction(action);
}

namespace {

// Shared body of the create functions. The extra arguments are nothing, a rate or a period, and
// select the matching initWithAction. The result is autoreleased, so a caller who wants to keep it
// must retain it.
template <class T, class... Args>
T* makeEase(const char* name, ActionInterval* action, Args... args) {
    if (!action) {
        logAssert(format("%s::create: action must not be null", name).c_str());
        return nullptr;
    }
    auto* e = new T;
    e->initWithAction(action, args...);
    e->autorelease();
    return e;
}

// Null when the copy is missing or is no ActionInterval; the clone functions then return null as
// well.
template <class T>
ActionInterval* innerCopy(const T* ease) {
    return dynamic_cast<ActionInterval*>(ease->getInnerAction()->clone());
}

}  // namespace

// A clone gets its own copy of the inner action and the tag, but not the running state, so it
// begins unstarted.
#define PLAT_DEFINE_EASE(Name, curve)                                            \
    Name* Name::create(ActionInterval* action) { return makeEase<Name>(#Name, action); } \
    Name* Name::clone() const {                                                  \
        ActionInterval* c = innerCopy(this);                                     \
        if (!c) return nullptr;                                                  \
        Name* e = create(c);                                                     \
        e->setTag(getTag());                                                     \
        return e;                                                                \
    }                                                                            \
    double Name::ease(double t) const { return tweenfunc::curve(t); }

// As above, with the current _rate handed on, so a value set later through setRate survives
// cloning.
#define PLAT_DEFINE_EASE_RATE(Name, curve)                                       \
    Name* Name::create(ActionInterval* action, float rate) {                     \
        return makeEase<Name>(#Name, action, rate);                              \
    }                                                                            \
    Name* Name::clone() const {                                                  \
        ActionInterval* c = innerCopy(this);                                     \
        if (!c) return nullptr;                                                  \
        Name* e = create(c, _rate);                                              \
        e->setTag(getTag());                                                     \
        return e;                                                                \
    }                                                                            \
    double Name::ease(double t) const { return tweenfunc::curve(t, _rate); }

#define PLAT_DEFINE_EASE_ELASTIC(Name, curve)                                    \
    Name* Name::create(ActionInterval* action, float period) {                   \
        return makeEase<Name>(#Name, action, period);                            \
    }                                                                            \
    Name* Name::clone() const {                                                  \
        ActionInterval* c = innerCopy(this);                                     \
        if (!c) return nullptr;                                                  \
        Name* e = create(c, _period);                                            \
        e->setTag(getTag());                                                     \
        return e;                                                                \
    }                                                                            \
    double Name::ease(double t) const { return tweenfunc::curve(t, _period); }

// The macro used here has to be of the same kind as the one that declares the class in the header,
// or the signatures of create do not match.
PLAT_DEFINE_EASE_RATE(EaseIn, easeIn)
PLAT_DEFINE_EASE_RATE(EaseOut, easeOut)
PLAT_DEFINE_EASE_RATE(EaseInOut, easeInOut)
PLAT_DEFINE_EASE(EaseBackIn, backEaseIn)
PLAT_DEFINE_EASE(EaseBackOut, backEaseOut)
PLAT_DEFINE_EASE(EaseBackInOut, backEaseInOut)
PLAT_DEFINE_EASE(EaseBounceIn, bounceEaseIn)
PLAT_DEFINE_EASE(EaseBounceOut, bounceEaseOut)
PLAT_DEFINE_EASE(EaseBounceInOut, bounceEaseInOut)
PLAT_DEFINE_EASE_ELASTIC(EaseElasticIn, elasticEaseIn)
PLAT_DEFINE_EASE_ELASTIC(EaseElasticOut, elasticEaseOut)
PLAT_DEFINE_EASE_ELASTIC(EaseElasticInOut, elasticEaseInOut)
PLAT_DEFINE_EASE(EaseSineIn, sineEaseIn)
PLAT_DEFINE_EASE(EaseSineOut, sineEaseOut)
PLAT_DEFINE_EASE(EaseSineInOut, sineEaseInOut)
PLAT_DEFINE_EASE(EaseExponentialIn, expoEaseIn)
PLAT_DEFINE_EASE(EaseExponentialOut, expoEaseOut)
PLAT_DEFINE_EASE(EaseExponentialInOut, expoEaseInOut)

}  // namespace plat
