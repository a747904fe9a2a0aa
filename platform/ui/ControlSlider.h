// A horizontal slider (rotate the node for other directions): a track, a
// progress bar clipped at the thumb, and a thumb. The value lies between the
// minimum and maximum; dragging stays inside the allowed range. Every value
// set, by code or by a finger, is reported as VALUE_CHANGED, also when the
// value stays the same.
#pragma once

#include <string>

#include "ui/Control.h"

namespace plat {

class Sprite;

class ControlSlider : public Control {
public:
    static ControlSlider* create(const std::string& trackFile, const std::string& progressFile,
                                 const std::string& thumbFile);
    static ControlSlider* create(Sprite* track, Sprite* progress, Sprite* thumb);
    bool initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb);
    ~ControlSlider() override;

    // Clamped to [minimum, maximum]; always reports VALUE_CHANGED.
    void setValue(float value);
    float getValue() const { return _value; }
    // Setting the minimum (maximum) also sets the allowed minimum (maximum)
    // and re-applies the value.
    void setMinimumValue(float v);
    float getMinimumValue() const { return _minimumValue; }
    void setMaximumValue(float v);
    float getMaximumValue() const { return _maximumValue; }
    void setMinimumAllowedValue(float v) { _minimumAllowedValue = v; }
    float getMinimumAllowedValue() const { return _minimumAllowedValue; }
    void setMaximumAllowedValue(float v) { _maximumAllowedValue = v; }
    float getMaximumAllowedValue() const { return _maximumAllowedValue; }

    Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    Sprite* getProgressSprite() const { return _progressSprite; }
    Sprite* getThumbSprite() const { return _thumbSprite; }

    void setEnabled(bool enabled) override;
    bool isTouchInside(Touch* touch) override;
    // The value a point of the slider's own space stands for, within the
    // allowed range.
    float valueForLocation(const Vec2& location) const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // The same steps with a point in the slider's own space (tests drive these).
    void sliderBegan(const Vec2& location);
    void sliderMoved(const Vec2& location);
    void sliderEnded(const Vec2& location);

    std::string getDescription() const override { return "ControlSlider"; }

protected:
    ControlSlider() = default;
    void needsLayout();
    Vec2 locationFromTouch(Touch* touch);

    float _value = 0;
    float _minimumValue = 0, _maximumValue = 1;
    float _minimumAllowedValue = 0, _maximumAllowedValue = 1;
    Sprite* _backgroundSprite = nullptr;  // children
    Sprite* _progressSprite = nullptr;
    Sprite* _thumbSprite = nullptr;
    Rect _progressRect;  // the progress sprite's full texture rectangle
};

}  // namespace plat
