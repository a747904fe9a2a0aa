// An interval action that plays a sound effect for its duration: the effect
// starts with the action and is stopped when the action stops, so it never
// outlives its step.
#pragma once

#include <string>

#include "plat.h"

class CCSoundAction : public plat::ActionInterval {
public:
    static CCSoundAction* create(const std::string& file, float duration, int loop);
    ~CCSoundAction() override;

    void startWithTarget(plat::Node* target) override;
    void stop() override;
    void update(float t) override;

    const std::string& getFileName() const { return _fileName; }
    unsigned getID() const { return _soundId; }
    int getIDD() const { return _loop; }
    bool init(const std::string& file, float duration, int loop);
    CCSoundAction* clone() const override;
    CCSoundAction* reverse() const;

protected:
    CCSoundAction() = default;
    std::string _fileName;
    unsigned _soundId = 0;
    int _loop = 0;
};
