/*
 * Maps a finger's place on the track to a number between two limits, and that number back to a
 * thumb position. The touch handlers convert the touch to the slider's own space, valueForLocation
 * turns its x into a value, and setValue clamps, stores, lays out and reports it. needsLayout goes
 * the other way, from the stored value to the thumb's x and the visible width of the progress
 * picture. The selected flag marks a drag in progress: sliderBegan sets it, sliderEnded clears it,
 * and moves or ends without it are ignored.
 */
#include "ui/ControlSlider.h"

#include <algorithm>
#include <cmath>

#include "core/Touch.h"
#include "draw/Sprite.h"

namespace plat {

ControlSlider* ControlSlider::create(const std::string& trackFile, const std::string& progressFile,
                                     const std::string& thumbFile) {
    return create(Sprite::create(trackFile), Sprite::create(progressFile), Sprite::create(thumbFile));
}

ControlSlider* ControlSlider::create(Sprite* track, Sprite* progress, Sprite* thumb) {
    auto* s = new ControlSlider();
    s->initWithSprites(track, progress, thumb);
    s->autorelease();
    return s;
}

ControlSlider::~ControlSlider() = default;

bool ControlSlider::initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb) {
    Control::init();
    if (!track) track = Sprite::create();
    if (!progress) progress = Sprite::create();
    if (!thumb) thumb = Sprite::create();
    _backgroundSprite = track;
    _progressSprite = progress;
    _thumbSprite = thumb;

    // The track alone decides the slider's size, and its width is the length that values are
    // spread over.
    Size size = track->getContentSize();
    setContentSize(size);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);

    track->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    track->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(track);

    // Kept whole because needsLayout trims a copy of it; trimming the sprite's current rectangle
    // instead could never widen the bar again.
    _progressRect = progress->getTextureRect();
    // Anchored on its left edge, so the bar starts at x = 0 whatever width it is cut to.
    progress->setAnchorPoint(Vec2(0, 0.5f));
    progress->setPosition(Vec2(0, size.height / 2));
    addChild(progress);

    thumb->setPosition(Vec2(0, size.height / 2));
    addChild(thumb);

    _minimumValue = 0;
    _maximumValue = 1;
    _minimumAllowedValue = 0;
    _maximumAllowedValue = 1;
    _value = 0;
    // Lays out directly instead of through setValue, so creation sends no VALUE_CHANGED.
    needsLayout();
    return true;
}

void ControlSlider::setValue(float value) {
    // NaN would slip through both comparisons below. Infinity of either sign also lands on the
    // minimum.
    if (!std::isfinite(value)) value = _minimumValue;
    if (value < _minimumValue) value = _minimumValue;
    if (value > _maximumValue) value = _maximumValue;
    _value = value;
    needsLayout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float v) {
    _minimumValue = v;
    _minimumAllowedValue = v;
    // Keeps the range from being empty: with 0 to 1, a new minimum of 5 moves the maximum to 6.
    if (_minimumValue >= _maximumValue) _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlSlider::setMaximumValue(float v) {
    _maximumValue = v;
    _maximumAllowedValue = v;
    if (_maximumValue <= _minimumValue) _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_thumbSprite) _thumbSprite->setOpacity(enabled ? 255 : 128);
}

bool ControlSlider::isTouchInside(Touch* touch) {
    if (!touch || _scaleX == 0 || _scaleY == 0) return false;
    // The track plus half a thumb beyond either end and the thumb's height,
    // all in the slider's own (possibly rotated) space.
    Vec2 p = getTouchLocation(touch);
    Size thumb = _thumbSprite ? _thumbSprite->getContentSize() : Size();
    float w = _contentSize.width, h = _contentSize.height;
    // With a 200 x 10 track and a 20 x 30 thumb, y runs from -10 to 20 and x from -10 to 210.
    float y0 = std::min(0.0f, h / 2 - thumb.height / 2), y1 = std::max(h, h / 2 + thumb.height / 2);
    Rect box(-thumb.width / 2, y0, w + thumb.width, y1 - y0);
    return box.containsPoint(p);
}

float ControlSlider::valueForLocation(const Vec2& location) const {
    float w = _contentSize.width;
    float percent = w > 0 ? location.x / w : 0;
    float v = _minimumValue + percent * (_maximumValue - _minimumValue);
    // On a 200 wide track with range 0 to 10, x = 150 gives 7.5, which an allowed maximum of 6
    // cuts to 6.
    return std::max(std::min(v, _maximumAllowedValue), _minimumAllowedValue);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch) {
    Vec2 p = getTouchLocation(touch);
    // A finger dragged past an end counts as being at that end.
    p.x = std::clamp(p.x, 0.0f, std::max(0.0f, _contentSize.width));
    return p;
}

bool ControlSlider::onTouchBegan(Touch* touch, Event* /*event*/) {
    if (!_enabled || !_visible || !isTouchInside(touch)) return false;
    // The slider's own visible flag says nothing about its ancestors, so a hidden parent has to be
    // looked for up the chain.
    for (Node* c = _parent; c; c = c->getParent())
        if (!c->isVisible()) return false;
    sliderBegan(locationFromTouch(touch));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event* /*event*/) { sliderMoved(locationFromTouch(touch)); }

void ControlSlider::onTouchEnded(Touch* touch, Event* /*event*/) { sliderEnded(locationFromTouch(touch)); }

void ControlSlider::onTouchCancelled(Touch* touch, Event* /*event*/) { sliderEnded(locationFromTouch(touch)); }

void ControlSlider::sliderBegan(const Vec2& location) {
    // Selected before the value is set, so targets told of the first change already see a drag in
    // progress.
    setSelected(true);
    if (_thumbSprite) _thumbSprite->setColor(Color3B::GRAY);
    setValue(valueForLocation(location));
}

void ControlSlider::sliderMoved(const Vec2& location) {
    if (!_selected) return;
    setValue(valueForLocation(location));
}

// The release settles on the thumb's place (where the last move left it).
void ControlSlider::sliderEnded(const Vec2& /*location*/) {
    if (!_selected) return;
    // Reports once more, while the slider is still selected; targets can therefore get a repeated
    // value on release.
    setValue(valueForLocation(_thumbSprite ? _thumbSprite->getPosition() : Vec2()));
    if (_thumbSprite) _thumbSprite->setColor(Color3B::WHITE);
    setSelected(false);
}

void ControlSlider::needsLayout() {
    if (!_thumbSprite || !_progressSprite) return;
    float range = _maximumValue - _minimumValue;
    float percent = range != 0 ? (_value - _minimumValue) / range : 0;
    percent = std::clamp(percent, 0.0f, 1.0f);
    float x = percent * _contentSize.width;
    _thumbSprite->setPosition(Vec2(x, _thumbSprite->getPosition().y));
    // The progress bar shows its picture up to the thumb.
    Rect r = _progressRect;
    // The bar never grows past its own picture: a 180 wide picture on a 200 wide track stops at
    // 180.
    r.size.width = std::min(_progressRect.size.width, x);
    _progressSprite->setTextureRect(r);
}

}  // namespace plat
