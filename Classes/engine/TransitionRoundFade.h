// The iris: a mask centred on the window shrinks from scale 17 to its natural
// size over the outgoing scene, the scenes swap, and it grows back over the
// incoming one.
#pragma once

#include "plat.h"

class TransitionRoundFade : public plat::TransitionScene {
public:
    static constexpr int kMaskTag = static_cast<int>(0xFADEFADE);

    static TransitionRoundFade* create(float duration, plat::Scene* scene);
    static TransitionRoundFade* create(float duration, plat::Scene* scene, const plat::Color3B& color);
    ~TransitionRoundFade() override;

    void onEnter() override;
    void onExit() override;
    virtual bool initWithDuration(float duration, plat::Scene* scene, const plat::Color3B& color);
    bool initWithDuration(float duration, plat::Scene* scene) override;

    std::string getDescription() const override { return "TransitionRoundFade"; }
    const plat::Color4B& getColor4() const { return _color; }

protected:
    TransitionRoundFade() = default;
    plat::Color4B _color;
};
