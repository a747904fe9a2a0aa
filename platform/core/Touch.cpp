/*
 * Stores three view points and converts them on every call, so locations follow the director's
 * current conversion.
 */
#include "core/Touch.h"

#include "core/Director.h"

namespace plat {

Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(_point); }
Vec2 Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(_prevPoint); }
Vec2 Touch::getStartLocation() const { return Director::getInstance()->convertToGL(_startPoint); }
// Subtracts converted points, not view points, so the result is in design units with y growing
// upwards.
Vec2 Touch::getDelta() const { return getLocation() - getPreviousLocation(); }

void Touch::setTouchInfo(int id, float x, float y) {
    _id = id;
    _point = _prevPoint = _startPoint = Vec2(x, y);
}

void Touch::moveTo(float x, float y) {
    _prevPoint = _point;
    _point = Vec2(x, y);
}

}  // namespace plat
