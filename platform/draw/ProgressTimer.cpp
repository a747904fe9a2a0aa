/*
 * Draws a percentage of a sprite's picture by queueing textured quads itself instead of visiting
 * the sprite. The setters clamp their input, barRect() turns percentage, midpoint and rate into a
 * rectangle in fractions of the content, and draw() hands that rectangle, or the strips around it,
 * to drawPart(). The sprite is retained here and supplies texture, blend, flips and program at
 * each draw.
 */
#include "draw/ProgressTimer.h"

#include <algorithm>

#include "draw/GLProgram.h"
#include "draw/Renderer.h"
#include "draw/Sprite.h"
#include "draw/Texture2D.h"

namespace plat {

ProgressTimer::ProgressTimer() = default;

ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    p->initWithSprite(sprite);
    p->autorelease();
    return p;
}

// Resets every setting before taking the sprite, so the type, midpoint and rate have to be set
// after create(), not before a second init.
bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _percentage = 0;
    _type = Type::RADIAL;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1, 1);
    _reverse = false;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    // Retained before the old one is released, because the old sprite may hold the last other
    // reference to the new one.
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    // The size is read only here: a sprite resized later does not change the timer's content size.
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setMidpoint(const Vec2& p) {
    _midpoint = Vec2(std::clamp(p.x, 0.f, 1.f), std::clamp(p.y, 0.f, 1.f));
}

void ProgressTimer::setBarChangeRate(const Vec2& r) {
    // Rates within 0 to 1 keep the rectangle in barRect() no larger than the picture, so moving it
    // inwards is enough to make it fit.
    _barChangeRate = Vec2(std::clamp(r.x, 0.f, 1.f), std::clamp(r.y, 0.f, 1.f));
}

void ProgressTimer::setPercentage(float percentage) {
    if (!(percentage >= 0)) percentage = 0;  // NaN as well
    _percentage = std::min(percentage, 100.f);
}

void ProgressTimer::setColor(const Color3B& c) {
    Node::setColor(c);
    if (_sprite) _sprite->setColor(c);
}

void ProgressTimer::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    if (_sprite) _sprite->setOpacity(o);
}

Rect ProgressTimer::barRect() const {
    float alpha = _percentage / 100.0f;
    // Half extents per axis: the part (1 - rate) is shown from the start and the rest grows with
    // the percentage. With rate (1, 0), midpoint (0, 0.5) and 25 percent, off is (0.125, 0.5)
    // after halving; x runs from -0.125 to 0.125 and is moved to 0 to 0.25, giving Rect(0, 0,
    // 0.25, 1).
    Vec2 off((1.0f - _barChangeRate.x) + alpha * _barChangeRate.x,
             (1.0f - _barChangeRate.y) + alpha * _barChangeRate.y);
    off = off * 0.5f;
    Vec2 mn = _midpoint - off, mx = _midpoint + off;
    if (mn.x < 0) { mx.x += -mn.x; mn.x = 0; }
    if (mx.x > 1) { mn.x -= mx.x - 1; mx.x = 1; }
    if (mn.y < 0) { mx.y += -mn.y; mn.y = 0; }
    if (mx.y > 1) { mn.y -= mx.y - 1; mx.y = 1; }
    // Absorbs rounding left over from the moves above.
    mn.x = std::max(mn.x, 0.f);
    mn.y = std::max(mn.y, 0.f);
    return Rect(mn.x, mn.y, std::max(mx.x - mn.x, 0.f), std::max(mx.y - mn.y, 0.f));
}

void ProgressTimer::drawPart(Renderer* renderer, const AffineTransform& transform, const Rect& frac) {
    if (frac.isEmpty()) return;
    const Size& cs = _contentSize;
    const Rect& R = _sprite->getTextureRect();
    if (R.isEmpty() || cs.width <= 0 || cs.height <= 0) return;
    // The part in the picture's own fractions (origin top-left), mirrored when flipped.
    float u0 = frac.getMinX(), u1 = frac.getMaxX();
    // Content fractions count y upwards and the picture counts it downwards: the bottom quarter, 0
    // to 0.25, becomes 0.75 to 1.
    float v0 = 1 - frac.getMaxY(), v1 = 1 - frac.getMinY();
    // A flipped sprite shows its far side here, so the left quarter takes texels 0.75 to 1; flipX
    // below then mirrors them within the part.
    if (_sprite->isFlippedX()) std::swap(u0, u1), u0 = 1 - u0, u1 = 1 - u1;
    if (_sprite->isFlippedY()) std::swap(v0, v1), v0 = 1 - v0, v1 = 1 - v1;
    float W = R.size.width, H = R.size.height;
    Rect sub;
    if (_sprite->isTextureRectRotated()) {
        // Stored turned clockwise: the picture's (px, py) is at (x0 + H - py, y0 + px).
        sub = Rect(R.origin.x + H * (1 - v1), R.origin.y + W * u0, W * (u1 - u0), H * (v1 - v0));
    } else {
        sub = Rect(R.origin.x + W * u0, R.origin.y + H * v0, W * (u1 - u0), H * (v1 - v0));
    }
    QuadCommand cmd;
    cmd.texture = _sprite->getTexture();
    cmd.texRect = sub;
    cmd.rotated = _sprite->isTextureRectRotated();
    cmd.transform = transform * AffineTransform::translation(frac.getMinX() * cs.width, frac.getMinY() * cs.height);
    cmd.size = Size(frac.size.width * cs.width, frac.size.height * cs.height);
    unsigned op = _sprite->getDisplayedOpacity() * static_cast<unsigned>(_displayedOpacity) / 255;
    cmd.color = Color4B(_sprite->getDisplayedColor(), static_cast<uint8_t>(op));
    cmd.blend = _sprite->getBlendFunc();
    cmd.program = _sprite->getGLProgramState();
    cmd.flipX = _sprite->isFlippedX();
    cmd.flipY = _sprite->isFlippedY();
    cmd.globalZ = _globalZOrder;
    if (!cmd.texture) return;
    renderer->drawQuad(cmd);
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    if (!renderer || !_sprite || !_sprite->getTexture()) return;
    if (_type != Type::BAR) {
        // Only bars are drawn part by part; a radial timer shows its picture when full.
        if (_percentage >= 100) drawPart(renderer, transform, Rect(0, 0, 1, 1));
        return;
    }
    Rect r = barRect();
    if (!_reverse) {
        drawPart(renderer, transform, r);
        return;
    }
    // Reversed: everything outside the rectangle.
    drawPart(renderer, transform, Rect(0, 0, r.getMinX(), 1));
    drawPart(renderer, transform, Rect(r.getMaxX(), 0, 1 - r.getMaxX(), 1));
    // The side strips above take the full height, so these two span only the rectangle's width.
    // Overlapping strips would blend translucent texels twice at the corners.
    drawPart(renderer, transform, Rect(r.getMinX(), 0, r.size.width, r.getMinY()));
    drawPart(renderer, transform, Rect(r.getMinX(), r.getMaxY(), r.size.width, 1 - r.getMaxY()));
}

}  // namespace plat
