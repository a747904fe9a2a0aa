// A region of a texture shown by a sprite: the rectangle in texture pixels
// (origin top-left), whether it is stored turned 90 degrees clockwise, and the
// trim offset within the original picture size.
#pragma once

#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace plat {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // A missing file gives a frame without texture (drawn as nothing) after a
    // `missing` trace event; never null.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& r) { _rect = r; }
    Rect getRectInPixels() const { return _rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool r) { _rotated = r; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& o) { _offset = o; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& s) { _originalSize = s; }
    const std::string& getFileName() const { return _fileName; }
    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    std::string _fileName;
};

}  // namespace plat
