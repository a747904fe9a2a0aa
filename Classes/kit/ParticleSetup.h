// The particle layer: the tool burst of a finished step and the phase burst
// of a finished activity, each with its sound, asked for with a delay.
#pragma once

#include "plat.h"

class ParticleSetup : public plat::Layer {
public:
    static ParticleSetup* create();
    ~ParticleSetup() override;
    bool init() override;
    std::string getDescription() const override { return "ParticleSetup"; }

    // One burst `delay` seconds from now. A request while one is pending keeps
    // the pending time and replaces its kind and point.
    void ResetParticle(bool isPhaseComplete, const plat::Vec2& point, float delay);
    // The scheduled call that plays the burst.
    void ResetTimer(float dt = 0);

    bool isPhaseComplete = false;
    plat::Vec2 particlePoint;

protected:
    ParticleSetup() = default;
};
