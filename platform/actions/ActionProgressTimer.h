// Actions that drive a progress timer's percentage (on any other node they
// do nothing).
#pragma once

#include "core/Action.h"

namespace plat {

// From the percentage at the start to `percent`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _to = 100;
    float _from = 0;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool initWithDuration(float duration, float fromPercent, float toPercent);
    ProgressFromTo* clone() const override;
    void update(float t) override;

private:
    float _from = 0;
    float _to = 100;
};

}  // namespace plat
