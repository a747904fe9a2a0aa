// A zero-length action that sets its target's local z-order when its turn
// comes in a sequence.
#pragma once

#include "plat.h"

class CCZorderLocal : public plat::ActionInterval {
public:
    static CCZorderLocal* create(const unsigned int& z);
    ~CCZorderLocal() override;

    void startWithTarget(plat::Node* target) override;
    void update(float t) override;

    // The stored z-order.
    unsigned int getFileName() const { return _z; }
    bool init(unsigned int z);

protected:
    CCZorderLocal() = default;
    unsigned int _z = 0;
};
