/*
 * Builds autoreleased frames that each hold a reference to their texture. The creation functions
 * end in the five-argument createWithTexture, and the file name is corrected afterwards where the
 * texture's own path isn't the wanted one.
 */
#include "draw/SpriteFrame.h"

#include "draw/Texture2D.h"
#include "draw/TextureCache.h"

namespace plat {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    // Without a texture the region and original size are zeroed too, so a sprite given this frame
    // shrinks to nothing instead of drawing a solid rectangle.
    SpriteFrame* f = createWithTexture(tex, tex ? rect : Rect::ZERO, rotated, offset, tex ? originalSize : Size::ZERO);
    f->_fileName = filename;
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->setTexture(texture);
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    f->_originalSize = originalSize;
    if (texture) f->_fileName = texture->getPath();
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

void SpriteFrame::setTexture(Texture2D* texture) {
    // Retaining first keeps the texture alive when the same one is set again.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* f = createWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
    // createWithTexture filled in the texture's path, which can differ from this frame's name. The
    // texture itself is shared, not copied.
    f->_fileName = _fileName;
    return f;
}

}  // namespace plat
