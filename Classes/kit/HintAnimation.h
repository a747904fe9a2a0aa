// The hint layer: a hand that slides from a tool to its target, bobs beside a
// spot, presses, blinks, and a pulsing ring. Its four sprites are never
// removed; when not in use they are parked off-screen. Points are in the
// layer's space, in window units.
#pragma once

#include "plat.h"

class HintAnimation : public plat::Layer {
public:
    static HintAnimation* create();
    ~HintAnimation() override;
    bool init() override;
    std::string getDescription() const override { return "HintAnimation"; }

    // Tap hand swinging between the point and the point minus (dx, dy).
    void Move_Animaion(const plat::Vec2& point, float rotation, int dx, int dy);
    // Arrow hand bobbing 15 units in `direction` (0 down, 1 up, 2 right, 3 left,
    // 4 down-left, 5 up-right, 6 down-right, 7 up-left) after `delay`.
    void ShowArrowHint(const plat::Vec2& point, float rotation, float delay, int direction, bool flipX);
    void HideArrowHint();
    // Hand sliding from (x1 + 50 POSX, y1) to (x2 + 50 POSX, y2), `repeat` times
    // (-1: practically endless), `duration` seconds a slide.
    void OneWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeat, int duration);
    // Hand moving back and forth between the two points.
    void TwoWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeat, int duration);
    // Tap hand pressing at a point, once a second, after `delay`.
    void ShowTapHintHand(const plat::Vec2& point, float rotation, float delay);
    // Hand fading in and out at a point, `count` times (1.5 s a blink).
    void BlinkHint(const plat::Vec2& point, int count);
    // Ring pulsing around a point, shown after `delay`.
    void RoundHint(const plat::Vec2& point, float delay);
    void HideRoundHint();
    // Stops and parks every hint sprite.
    void HideHint();

    plat::Sprite* hand = nullptr;
    plat::Sprite* ring = nullptr;
    plat::Sprite* tapHand = nullptr;
    plat::Sprite* arrowHand = nullptr;

protected:
    HintAnimation() = default;
};
