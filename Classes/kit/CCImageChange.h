// An interval action that swaps its sprite's picture: it makes the target
// wait the action's duration and then show the new picture (a one-frame
// animation that keeps it). In a sequence the picture changes as the step ends.
#pragma once

#include <string>

#include "plat.h"

class CCImageChange : public plat::ActionInterval {
public:
    static CCImageChange* create(const std::string& file, float duration);
    static CCImageChange* create(const std::string& file);
    ~CCImageChange() override;

    void startWithTarget(plat::Node* target) override;
    void stop() override;
    void update(float t) override;

    const std::string& getFileName() const { return _fileName; }
    bool init(const std::string& file, float duration);
    bool init(const std::string& file);
    CCImageChange* clone() const override;

protected:
    CCImageChange() = default;
    std::string _fileName;
};
