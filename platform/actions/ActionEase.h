// Easings: an ease action runs its inner action with its time passed through
// a curve. Every curve starts at exactly 0 and ends at exactly 1.
#pragma once

#include "core/Action.h"

namespace plat {

// The curves, t in 0..1 (back and elastic leave 0..1 on the way).
namespace tweenfunc {
// The rate is an exponent: easeIn raises t to it, easeOut to its inverse. A rate of 1 leaves all
// three power curves linear.
double easeIn(double t, double rate);
double easeOut(double t, double rate);
double easeInOut(double t, double rate);
double backEaseIn(double t);
double backEaseOut(double t);
double backEaseInOut(double t);
double bounceEaseIn(double t);
double bounceEaseOut(double t);
double bounceEaseInOut(double t);
// The period is the length of one swing in units of t, with t running twice as fast in the in-out
// form. Zero, negative or NaN falls back to a built-in period.
double elasticEaseIn(double t, double period);
double elasticEaseOut(double t, double period);
double elasticEaseInOut(double t, double period);
double sineEaseIn(double t);
double sineEaseOut(double t);
double sineEaseInOut(double t);
double expoEaseIn(double t);
double expoEaseOut(double t);
double expoEaseInOut(double t);
}  // namespace tweenfunc

// Base of the eases: lasts as long as its inner action, starts and stops it
// with itself.
class ActionEase : public ActionInterval {
public:
    // Takes a reference to the action and lets go of the one held before. Null returns false and
    // changes nothing.
    bool initWithAction(ActionInterval* action);
    ~ActionEase() override;
    // Borrowed: the ease keeps its reference. Null until an action has been set.
    ActionInterval* getInnerAction() const { return _inner; }

    // Starting again during a run stops the inner action first, so it never sees two starts in a
    // row from here.
    void startWithTarget(Node* target) override;
    void stop() override;
    // Both update paths meet in updatePrecise, so the curve is applied exactly once.
    void update(float t) override { updatePrecise(t); }
    void updatePrecise(double t) override;
    // Asks the inner action each time instead of using the float duration copied at
    // initialisation, which keeps the full precision.
    double getPreciseDuration() const override;
    // The curve.
    virtual double ease(double t) const = 0;

protected:
    // Owned through a reference, released in the destructor.
    ActionInterval* _inner = nullptr;
    // True from the start of the inner action until it is stopped; while false, updates are
    // ignored.
    bool _innerRunning = false;
};

// An ease with a rate (the exponent of the power curves).
class EaseRateAction : public ActionEase {
public:
    // Hides the base version with one argument, so a rate has to be given here.
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return _rate; }
    // The curve reads the rate on every update, so a change during a run takes effect at once and
    // can make the value jump.
    void setRate(float rate) { _rate = rate; }

protected:
    float _rate = 2;
};

// An ease with a period (the elastic curves).
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period);
    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

protected:
    float _period = 0.3f;
};

// Each declaring macro has a defining partner in the source file that supplies the three bodies.
// They are undefined at the end of this header, so their names do not reach the files that include
// it.
#define PLAT_DECLARE_EASE(Name, Base)                               \
    class Name : public Base {                                      \
    public:                                                         \
        static Name* create(ActionInterval* action);                \
        Name* clone() const override;                               \
        double ease(double t) const override;                       \
    };

#define PLAT_DECLARE_EASE_RATE(Name)                                \
    class Name : public EaseRateAction {                            \
    public:                                                         \
        static Name* create(ActionInterval* action, float rate);    \
        Name* clone() const override;                               \
        double ease(double t) const override;                       \
    };

// Unlike the rate, the period may be left out, which gives 0.3.
#define PLAT_DECLARE_EASE_ELASTIC(Name)                                   \
    class Name : public EaseElastic {                                     \
    public:                                                               \
        static Name* create(ActionInterval* action, float period = 0.3f); \
        Name* clone() const override;                                     \
        double ease(double t) const override;                             \
    };

PLAT_DECLARE_EASE_RATE(EaseIn)
PLAT_DECLARE_EASE_RATE(EaseOut)
PLAT_DECLARE_EASE_RATE(EaseInOut)
PLAT_DECLARE_EASE(EaseBackIn, ActionEase)
PLAT_DECLARE_EASE(EaseBackOut, ActionEase)
PLAT_DECLARE_EASE(EaseBackInOut, ActionEase)
PLAT_DECLARE_EASE(EaseBounceIn, ActionEase)
PLAT_DECLARE_EASE(EaseBounceOut, ActionEase)
PLAT_DECLARE_EASE(EaseBounceInOut, ActionEase)
PLAT_DECLARE_EASE_ELASTIC(EaseElasticIn)
PLAT_DECLARE_EASE_ELASTIC(EaseElasticOut)
PLAT_DECLARE_EASE_ELASTIC(EaseElasticInOut)
PLAT_DECLARE_EASE(EaseSineIn, ActionEase)
PLAT_DECLARE_EASE(EaseSineOut, ActionEase)
PLAT_DECLARE_EASE(EaseSineInOut, ActionEase)
PLAT_DECLARE_EASE(EaseExponentialIn, ActionEase)
PLAT_DECLARE_EASE(EaseExponentialOut, ActionEase)
PLAT_DECLARE_EASE(EaseExponentialInOut, ActionEase)

#undef PLAT_DECLARE_EASE
#undef PLAT_DECLARE_EASE_RATE
#undef PLAT_DECLARE_EASE_ELASTIC

}  // namespace plat
