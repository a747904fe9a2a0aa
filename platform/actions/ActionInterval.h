// Actions that run over a duration: the composites (sequence, spawn, repeat,
// repeat-forever) and the node animations (move, jump, scale, rotate, fade,
// blink, tint, delay).
//
// Moves are stackable: each frame a move or jump adds its own change to
// wherever the node is now, so moves running together on one node add up and
// a position set from outside is kept.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/Types.h"
#include "core/Action.h"

namespace plat {

namespace detail {
// Collects the actions of a variadic factory up to the first null
// (`nullptr`, `NULL` or a null action pointer).
inline void collectActions(std::vector<FiniteTimeAction*>&, bool&) {}
template <class T, class... Rest>
void collectActions(std::vector<FiniteTimeAction*>& out, bool& ended, T a, Rest... rest) {
    if constexpr (std::is_pointer_v<T>) {
        if (!ended) {
            if (a) {
                out.push_back(a);
            } else {
                ended = true;
            }
        }
    } else {
        static_assert(std::is_null_pointer_v<T> || std::is_integral_v<T>,
                      "action lists take actions and end with nullptr");
        ended = true;
    }
    collectActions(out, ended, rest...);
}
}  // namespace detail

// Runs its steps one after another. A step is started (and reads its start
// values) when its turn comes and stopped when the sequence moves on; a
// zero-length step runs exactly once, even under an easing that swings back
// over it. When the sequence is stopped while a step runs (a step removed the
// node), the steps due in the same frame still run.
class Sequence : public ActionInterval {
public:
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        std::vector<FiniteTimeAction*> list;
        bool ended = false;
        detail::collectActions(list, ended, first, rest...);
        return create(list);
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updatePrecise(t); }
    void updatePrecise(double t) override;
    double getPreciseDuration() const override { return _total; }
    size_t getActionCount() const { return _steps.size(); }

private:
    enum class State : uint8_t { Fresh, Running, Finished };
    struct Step {
        FiniteTimeAction* action;
        double start;
        double duration;
        State state;
    };
    void finishStep(size_t i, Node* target);
    void rewindStep(size_t i);

    std::vector<Step> _steps;
    double _total = 0;
    long _current = -1;
    bool _stopped = false;
};

// Runs its actions side by side; it lasts as long as the longest. All parts
// start together.
class Spawn : public ActionInterval {
public:
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        std::vector<FiniteTimeAction*> list;
        bool ended = false;
        detail::collectActions(list, ended, first, rest...);
        return create(list);
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updatePrecise(t); }
    void updatePrecise(double t) override;
    double getPreciseDuration() const override { return _total; }

private:
    enum class State : uint8_t { Fresh, Running, Finished };
    struct Part {
        FiniteTimeAction* action;
        double duration;
        State state;
    };
    std::vector<Part> _parts;
    double _total = 0;
    bool _stopped = false;
};

// Runs its action `times` times (any unsigned count; 4294967295 in effect
// never ends). The phase is computed in double from the elapsed time, so it
// does not drift however many cycles have passed. A zero-length action is
// run all its times at once, up to kMaxZeroLengthRuns.
class Repeat : public ActionInterval {
public:
    static constexpr unsigned kMaxZeroLengthRuns = 10000;

    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updatePrecise(t); }
    void updatePrecise(double t) override;
    double getPreciseDuration() const override { return _total; }
    FiniteTimeAction* getInnerAction() const { return _inner; }
    unsigned getTimes() const { return _times; }
    // Cycles finished since the start.
    uint64_t getCompletedCycles() const { return _completed; }

private:
    FiniteTimeAction* _inner = nullptr;
    unsigned _times = 0;
    double _total = 0;
    uint64_t _completed = 0;
    bool _innerRunning = false;
    bool _stopped = false;
};

// Runs its action again and again until stopped. A zero-length action is run
// once per frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner; }

private:
    ActionInterval* _inner = nullptr;
    double _local = 0;  // time into the current cycle
    bool _innerRunning = false;
    bool _stopped = false;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime* clone() const override;
    void update(float) override {}
};

// Moves by a delta, stackable.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    bool initWithDuration(float d, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta;
    Vec2 _start;
    Vec2 _previous;
    // MoveTo: the exact end, set at t = 1 when nothing else moved the node.
    bool _hasEnd = false;
    Vec2 _end;
    Vec2 _firstStart;
};

// Moves to a point: a move by (end - position at the start).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& position);
    bool initWithDuration(float d, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
};

// Jumps by a delta with `jumps` parabolic hops of `height`, stackable.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    bool initWithDuration(float d, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta;
    float _height = 0;
    int _jumps = 1;
    Vec2 _start;
    Vec2 _previous;
    bool _hasEnd = false;
    Vec2 _end;
    Vec2 _firstStart;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& position, float height, int jumps);
    bool initWithDuration(float d, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    void startWithTarget(Node* target) override;
};

// Scales to (sx, sy) from the scale at the start.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s);
    static ScaleTo* create(float d, float sx, float sy);
    bool initWithDuration(float d, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 1, _startY = 1;
    float _endX = 1, _endY = 1;
};

// Multiplies the scale at the start by (sx, sy).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s);
    static ScaleBy* create(float d, float sx, float sy);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

private:
    float _byX = 1, _byY = 1;
};

// Rotates to an angle the short way round (never more than 180 degrees) and
// ends exactly at the angle given.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float degrees);
    bool initWithDuration(float d, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _dst = 0;
    float _start = 0;
    float _diff = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float degrees);
    bool initWithDuration(float d, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _angle = 0;
    float _start = 0;
};

// Fades from the opacity at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    bool initWithDuration(float d, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _to = 255;
    uint8_t _from = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    FadeOut* clone() const override;
};

// Toggles visibility `times` times; the visibility at the start comes back
// when it stops.
class Blink : public ActionInterval {
public:
    static Blink* create(float d, int times);
    bool initWithDuration(float d, int times);
    Blink* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    int _times = 1;
    bool _originalVisible = true;
    bool _restore = false;
};

// Tints from the colour at the start to (r, g, b).
class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    bool initWithDuration(float d, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _to;
    Color3B _from;
};

}  // namespace plat
