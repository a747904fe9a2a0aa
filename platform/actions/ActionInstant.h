// Actions that act in a single step: calls, placing, showing, hiding and
// removing the node.
#pragma once

#include <functional>

#include "base/Types.h"
#include "core/Action.h"

namespace plat {

// Calls a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    std::function<void()> _func;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    CallFuncN* clone() const override;
    void update(float t) override;

private:
    std::function<void(Node*)> _func;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

private:
    Vec2 _position;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    void update(float t) override;
};

// Removes the node from its parent (with clean-up by default, which stops its
// actions). Safe inside a sequence: the node stays alive until the frame's
// action step is over, and the steps after this one in the same sequence
// still run in that frame.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    bool _cleanup = true;
};

}  // namespace plat
