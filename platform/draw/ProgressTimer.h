// Shows a part of a sprite by a percentage. The bar type keeps a rectangle of
// the picture that grows from `midpoint` along `barChangeRate`: a rate of
// (1, 0) grows horizontally only, (0, 1) vertically only; the midpoint is
// where it grows from, in fractions of the picture (moved inwards when the
// rectangle would leave the picture). Children sit in the timer's content
// space, the size of the sprite.
#pragma once

#include "base/Types.h"
#include "core/Node.h"

namespace plat {

class Sprite;
class Renderer;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // Never null; a null sprite gives an empty timer.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    void setMidpoint(const Vec2& p);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& r);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    // Kept within 0 to 100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    // Reversed, the bar shows the part outside the rectangle.
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    void setReverseProgress(bool reverse) { _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }

    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t o) override;

    // The shown rectangle in content fractions (bar type), for tests and hit
    // checks: (minX, minY, width, height).
    Rect barRect() const;

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    std::string getDescription() const override { return "ProgressTimer"; }

protected:
    ProgressTimer();
    void drawPart(Renderer* renderer, const AffineTransform& transform, const Rect& frac);

    Type _type = Type::RADIAL;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    float _percentage = 0;
    Sprite* _sprite = nullptr;
    bool _reverse = false;
};

}  // namespace plat
