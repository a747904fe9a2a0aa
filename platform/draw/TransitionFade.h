// The fade transition: a colour layer over the scenes, its opacity rising
// and falling as the scenes swap.
#pragma once

#include "core/Transition.h"

namespace plat {

// Fades the outgoing scene into a colour over the first half and the colour
// out over the incoming scene in the second half.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float t, Scene* scene, const Color3B& color = Color3B::BLACK);
    virtual bool initWithDuration(float t, Scene* scene, const Color3B& color);
    bool initWithDuration(float t, Scene* scene) override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getDescription() const override { return "TransitionFade"; }

    const Color3B& getColor() const { return _color; }
    // Opacity of the colour now (0..255).
    uint8_t getFadeOpacity() const { return _fadeOpacity; }

    static constexpr int kSceneFadeTag = static_cast<int>(0xFADEFADEu);

protected:
    TransitionFade() = default;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

    Color3B _color = Color3B::BLACK;
    double _elapsed = 0;
    bool _swapped = false;
    bool _started = false;
    uint8_t _fadeOpacity = 0;
};

}  // namespace plat
