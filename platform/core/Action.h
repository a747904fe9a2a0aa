// Base classes of actions. An action runs on a target node; the action
// manager steps it once a frame until it is done.
#pragma once

#include "base/Ref.h"

namespace plat {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A copy that has not started; null for actions that cannot be copied.
    virtual Action* clone() const { return nullptr; }
    virtual bool isDone() const { return true; }
    // Called when the action's turn first comes; interval actions read their
    // start values here.
    virtual void startWithTarget(Node* target);
    // Called once when the action ends, is removed or is stopped.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt);
    // t in 0..1 for interval actions.
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* t) { _target = t; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* t) { _originalTarget = t; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    // The duration in double precision. Composites (sequences, repeats) sum
    // their parts in double so that a repeat of billions of cycles keeps its
    // phase; leaves return their float duration.
    virtual double getPreciseDuration() const { return _duration; }
    // `update` with a double-precision t. Composites override it and drive
    // their parts through it; leaves keep the default, which calls update(t).
    virtual void updatePrecise(double t) { update(static_cast<float>(t)); }

protected:
    float _duration = 0;
};

// An action that runs over a duration. Subclasses implement `update(t)`,
// optionally `startWithTarget` and `stop`. A zero-duration interval action gets
// `update(1)` exactly once. Elapsed time is kept in double so long repeats do
// not drift.
class ActionInterval : public FiniteTimeAction {
public:
    // A negative duration counts as 0.
    bool initWithDuration(float d);
    double getElapsed() const { return _elapsed; }
    bool isDone() const override;
    // The first step after a start reads no time (the action shows its t = 0
    // state); later steps add dt. A zero-length action gets update(1) on its
    // first step and is done.
    void step(float dt) override;
    void startWithTarget(Node* target) override;

protected:
    double _elapsed = 0;
    bool _firstTick = true;
    bool _done = false;
};

// An action that does its work in a single step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;

protected:
    bool _done = false;
};

}  // namespace plat
