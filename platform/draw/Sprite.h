// A node that shows a region of a texture. A sprite whose picture is missing
// is a valid sprite of size 0 x 0 that draws nothing. A sprite without texture
// but with a texture rectangle draws a solid rectangle of its colour.
#pragma once

#include <string>

#include "base/Types.h"
#include "core/Node.h"

namespace plat {

class Texture2D;
class SpriteFrame;
class Renderer;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Loads a picture and adopts its size; a missing file leaves an inert
    // 0 x 0 sprite.
    virtual void setTexture(const std::string& filename);
    // Shows the whole texture when the sprite had no rectangle yet. A new
    // texture resets the blend function to its default.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }

    // The region shown, in texture pixels (origin top-left). Sets the content
    // size to the rectangle's size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setSpriteFrame(const std::string& frameName);
    // A frame describing what the sprite shows now (autoreleased).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // Mirrors the picture inside the sprite (texture coordinates only: the
    // node's transform and bounding box are unchanged).
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Picture the sprite was made from ("" when made from a texture or frame).
    const std::string& getFileName() const { return _fileName; }

    // The tint and opacity are the node's displayed colour and opacity.
    // Subclasses that fold colour into program uniforms override this; it is
    // called whenever the displayed colour or opacity changes.
    virtual void updateColor() {}
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    std::string getDescription() const override { return "Sprite"; }

protected:
    Sprite();
    void resetBlendFunc();

    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::string _fileName;
    bool _missing = false;  // made from a picture that could not be loaded: never draws a solid rect
};

}  // namespace plat
