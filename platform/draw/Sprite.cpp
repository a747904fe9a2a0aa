/*
 * Holds what a sprite shows (texture, region, trim offset, flips, blend) and turns it into one
 * quad per draw. The create functions build and autorelease a sprite, and the init functions lead
 * to the three-argument initWithTexture, which takes a reference to the texture and resets the
 * rest. Later changes go through setTexture and setTextureRect; the latter derives the content
 * size and the offset position that draw reads. The trim offset has to be stored before
 * setTextureRect runs, because the offset position is worked out there and not again at draw time.
 */
#include "draw/Sprite.h"

#include "base/Log.h"
#include "base/Trace.h"
#include "draw/GLProgram.h"
#include "draw/Renderer.h"
#include "draw/SpriteFrame.h"
#include "draw/SpriteFrameCache.h"
#include "draw/Texture2D.h"
#include "draw/TextureCache.h"

namespace plat {

Sprite::Sprite() = default;

Sprite::~Sprite() {
    // Gives back the reference taken in initWithTexture or setTexture.
    if (_texture) _texture->release();
}

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->init();
    // The pool will drop the creator's reference, so a caller that keeps the sprite must retain it
    // or hand it to an owner.
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& filename) {
    auto* s = new Sprite();
    s->initWithFile(filename);  // a missing file leaves an inert 0 x 0 sprite
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    auto* s = new Sprite();
    s->initWithFile(filename, rect);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    s->initWithTexture(texture);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* s = new Sprite();
    s->initWithTexture(texture, rect, rotated);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    // A null frame is refused before any node setup has run, so init() is called to leave a usable
    // empty sprite.
    if (!s->initWithSpriteFrame(frame)) s->init();
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) Trace::get().event("missing").str("file", name);
    Sprite* s = createWithSpriteFrame(frame);
    // Set after creation, so that giving this sprite a rectangle later still draws nothing. A
    // later setTexture with a real texture clears it.
    if (!frame) s->_missing = true;
    return s;
}

bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithFile(const std::string& filename) {
    _fileName = filename;
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) {
        initWithTexture(nullptr, Rect::ZERO, false);
        _fileName = filename;
        _missing = true;
        return false;
    }
    bool ok = initWithTexture(tex, Rect(Vec2::ZERO, tex->getContentSize()), false);
    _fileName = filename;
    return ok;
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) {
        initWithTexture(nullptr, Rect::ZERO, false);
        _fileName = filename;
        _missing = true;
        return false;
    }
    bool ok = initWithTexture(tex, rect, false);
    _fileName = filename;
    return ok;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect r = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    return initWithTexture(texture, r, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

// The other init functions end here. The offset is zeroed and the untrimmed size equals the
// region, so the quad starts out filling the content box.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _flippedX = _flippedY = false;
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    // Retain comes before release, so initialising again with the same texture can't drop its last
    // reference in between.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    resetBlendFunc();
    setTextureRect(rect, rotated, rect.size);
    // This is a virtual call, so an override of updateColor already runs during init and must cope
    // with a subclass that isn't fully set up.
    updateColor();
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    bool ok = initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated());
    // initWithTexture sized the sprite to the trimmed region; this second pass puts in the frame's
    // trim offset and original size.
    setSpriteFrame(frame);
    _fileName = frame->getFileName();
    return ok;
}

// Texels whose colour isn't yet multiplied by alpha need the blend to do it. A sprite without
// texture gets the premultiplied blend, which draw matches by scaling the solid colour itself.
void Sprite::resetBlendFunc() {
    _blendFunc = (_texture && !_texture->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                  : BlendFunc::ALPHA_PREMULTIPLIED;
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    _fileName = filename;
    _missing = !tex;
    // The null texture passed below leaves _missing alone, so the flag just set survives.
    if (!tex) {
        // Inert: a 0 x 0 sprite that draws nothing.
        setTexture(static_cast<Texture2D*>(nullptr));
        _unflippedOffsetPositionFromCenter = Vec2::ZERO;
        setTextureRect(Rect::ZERO);
        return;
    }
    setTexture(tex);
    // An offset left by an earlier trimmed frame would shift the whole picture, so it is cleared
    // before the rectangle is set.
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    setTextureRect(Rect(Vec2::ZERO, tex->getContentSize()));
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture) _missing = false;
    if (texture != _texture) {
        if (texture) texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
        resetBlendFunc();
    }
    // Only a sprite with neither region nor size adopts the whole texture. One that already has a
    // rectangle keeps it, even when the new texture has other dimensions.
    if (_texture && _rect.isEmpty() && _contentSize == Size::ZERO)
        setTextureRect(Rect(Vec2::ZERO, _texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The content size is that of the untrimmed picture, so trimming doesn't alter layout. The trim
// offset is measured between centres, while _offsetPosition is the region's lower-left corner in
// the content box. A 60 x 40 region of a 100 x 80 picture with offset (5, -3) lands at (20 + 5, 20
// - 3) = (25, 17).
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    Vec2 rel = _unflippedOffsetPositionFromCenter;
    _offsetPosition = Vec2((untrimmedSize.width - rect.size.width) / 2 + rel.x,
                           (untrimmedSize.height - rect.size.height) / 2 + rel.y);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored first because setTextureRect reads it, including when setTexture calls that function
    // for a sprite that was still empty.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    if (frame->getTexture() != _texture) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        // An unknown name is traced and the sprite goes on showing what it had.
        Trace::get().event("missing").str("file", frameName);
        return;
    }
    setSpriteFrame(frame);
}

// Passes on the centre-based trim offset rather than _offsetPosition, so setSpriteFrame can work
// out the same placement again. Flips, tint and blend aren't part of a frame.
SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

// Compares texture and region only; frames that differ just in rotation, offset or original size
// count as the same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect().equals(_rect);
}

void Sprite::setOpacity(uint8_t opacity) {
    // The node goes first, so updateColor sees the new displayed value. The three functions below
    // keep the same order.
    Node::setOpacity(opacity);
    updateColor();
}

void Sprite::setColor(const Color3B& color) {
    Node::setColor(color);
    updateColor();
}

void Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void Sprite::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateColor();
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    if (!renderer || _rect.isEmpty()) return;
    // The quad sits at the offset of its (possibly trimmed) region inside the
    // content box; flipping mirrors that offset too.
    Vec2 off = _offsetPosition;
    // In a box 100 wide, a 60 wide region at x = 25 moves to 100 - 25 - 60 = 15, so the empty
    // margins of 25 and 15 swap sides.
    if (_flippedX) off.x = _contentSize.width - off.x - _rect.size.width;
    if (_flippedY) off.y = _contentSize.height - off.y - _rect.size.height;
    QuadCommand cmd;
    cmd.texture = _texture;
    cmd.texRect = _rect;
    cmd.rotated = _rectRotated;
    cmd.transform = transform * AffineTransform::translation(off.x, off.y);
    cmd.size = _rect.size;
    cmd.color = Color4B(_displayedColor, _displayedOpacity);
    cmd.blend = _blendFunc;
    cmd.program = getGLProgramState();
    cmd.flipX = _flippedX;
    cmd.flipY = _flippedY;
    cmd.globalZ = _globalZOrder;
    if (!_texture) {
        // Tells a picture that failed to load from a sprite that never had a texture: the first
        // stays invisible, the second is drawn as a solid rectangle.
        if (_missing) return;
        // A rectangle of the sprite's colour, as over a premultiplied white texel.
        if (_blendFunc.src == GL_ONE) {
            unsigned a = _displayedOpacity;
            cmd.color = Color4B(static_cast<uint8_t>(_displayedColor.r * a / 255),
                                static_cast<uint8_t>(_displayedColor.g * a / 255),
                                static_cast<uint8_t>(_displayedColor.b * a / 255), static_cast<uint8_t>(a));
        }
        cmd.program = nullptr;
    }
    renderer->drawQuad(cmd);
}

}  // namespace plat
