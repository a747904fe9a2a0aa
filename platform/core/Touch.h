// One finger on the screen. View coordinates are frame pixels with the origin
// at the top left; locations are design coordinates with the origin at the
// lower left (converted through the director).
#pragma once

#include "base/Ref.h"
#include "base/Types.h"

namespace plat {

class Touch : public Ref {
public:
    Touch() = default;

    // Design coordinates, origin lower-left.
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const;
    // View coordinates, origin top-left.
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }
    int getID() const { return _id; }

    // Sets the first position (start, previous and current alike).
    void setTouchInfo(int id, float x, float y);
    // Moves the touch: the current position becomes the previous one.
    void moveTo(float x, float y);

private:
    int _id = 0;
    Vec2 _point, _prevPoint, _startPoint;
};

}  // namespace plat
