/*
 * Redirects drawing into a texture and shows that texture through a sprite. begin() pushes the
 * texture as the renderer's target, quads queue up there, and end() pops it, which composites the
 * queue, before storeAsFormat() reduces the pixels to the requested format. Reading the picture
 * with newImage() or saveToFile() therefore belongs after end(). Pairs of begin() and end() on one
 * renderer must nest, since the renderer keeps its targets on a stack.
 */
#include "draw/RenderTexture.h"

#include <cstring>
#include <vector>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "core/Director.h"
#include "draw/Renderer.h"
#include "draw/Sprite.h"

namespace plat {

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
    // Destroyed between begin() and end(): the target is popped so that later drawing does not
    // keep going into this texture.
    if (_begun && _begunOn) _begunOn->popTarget();
    if (_sprite) _sprite->release();
    if (_texture) _texture->release();
}

RenderTexture* RenderTexture::create(int w, int h) { return create(w, h, Texture2D::PixelFormat::RGBA8888); }

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format) {
    auto* rt = new RenderTexture();
    // A failed init is only logged. The caller still gets an object, with a null texture and an
    // empty sprite, so getTexture() is what tells the two apart.
    if (!rt->initWithWidthAndHeight(w, h, format)) log("RenderTexture: cannot make a %d x %d texture", w, h);
    rt->autorelease();
    return rt;
}

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format, unsigned) {
    return create(w, h, format);
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format) {
    if (!Node::init()) return false;
    // Format and size are set first because storeAsFormat() below reads them.
    _format = format;
    _width = w > 0 ? w : 0;
    _height = h > 0 ? h : 0;
    // Drawing happens in premultiplied 8-bit RGBA whatever the format asked for.
    if (_width > 0 && _height > 0) {
        _texture = new Texture2D();
        if (!_texture->initWithData(nullptr, Texture2D::PixelFormat::RGBA8888, _width, _height,
                                    Size(static_cast<float>(_width), static_cast<float>(_height)))) {
            _texture->release();
            _texture = nullptr;
        } else {
            _texture->setPremultipliedAlpha(true);
            storeAsFormat();  // formats without alpha start opaque black
        }
    }
    _sprite = _texture ? Sprite::createWithTexture(_texture) : Sprite::create();
    _sprite->retain();
    // The texels already carry their alpha; a straight blend would multiply it in a second time
    // and darken translucent parts.
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    return _texture != nullptr;
}

Renderer* RenderTexture::renderer() const {
    // The director's renderer, so that nodes visited with it between begin()
    // and end() land in this texture.
    if (_renderer) return _renderer;
    Renderer* r = Director::getInstance()->getRenderer();
    // getActive() creates a fallback renderer when there is none, so begin() needs no null check.
    return r ? r : Renderer::getActive();
}

void RenderTexture::setSprite(Sprite* sprite) {
    // Retaining first keeps the sprite alive when the same one is set again.
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
}

void RenderTexture::begin() {
    if (_begun) return;
    Renderer* r = renderer();
    // With a null texture the renderer still pushes a target, one without pixels: quads drawn
    // there are dropped and the matching pop stays balanced.
    r->pushTarget(_texture);
    _begun = true;
    // Remembered so that end() pops the same renderer even if setRenderer() is called in between.
    _begunOn = r;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    _begunOn->clearTarget(Color4F(r, g, b, a));
}
void RenderTexture::beginWithClear(float r, float g, float b, float a, float) { beginWithClear(r, g, b, a); }
void RenderTexture::beginWithClear(float r, float g, float b, float a, float, int) { beginWithClear(r, g, b, a); }

// Works inside and outside a begin/end pair; outside, it opens and closes its own. Inside, quads
// queued earlier are composited first and then covered by the fill.
void RenderTexture::clear(float r, float g, float b, float a) {
    bool was = _begun;
    if (!was) begin();
    _begunOn->clearTarget(Color4F(r, g, b, a));
    if (!was) end();
    else storeAsFormat();
}

void RenderTexture::end() {
    if (!_begun) return;
    _begunOn->popTarget();
    _begun = false;
    _begunOn = nullptr;
    // Has to follow popTarget(), which is where the queued quads reach the pixels.
    storeAsFormat();
}

void RenderTexture::storeAsFormat() {
    // Drawing happens in 8-bit RGBA; a target of another format keeps only
    // what that format can hold, as a GPU's would.
    using F = Texture2D::PixelFormat;
    if (!_texture || !_texture->mutablePixels()) return;
    uint32_t* p = _texture->mutablePixels();
    size_t n = static_cast<size_t>(_width) * _height;
    // Cuts a channel to its top bits and repeats them in the low bits, so that 255 stays 255. For
    // 200, 5 bits give 25, then 200 | 6 = 206; 6 bits give 50, then 200 | 3 = 203. Values already
    // reduced come out unchanged, so repeated passes lose nothing more.
    auto q = [](uint32_t v, int bits) {
        uint32_t top = v >> (8 - bits);
        return (top << (8 - bits)) | (top >> (2 * bits - 8 > 0 ? 2 * bits - 8 : 0));
    };
    switch (_format) {
        case F::RGB888:
            for (size_t i = 0; i < n; ++i) p[i] |= 0xff000000u;
            break;
        case F::RGB565:
            for (size_t i = 0; i < n; ++i) {
                uint32_t v = p[i];
                p[i] = 0xff000000u | (q((v >> 16) & 255, 5) << 16) | (q((v >> 8) & 255, 6) << 8) | q(v & 255, 5);
            }
            break;
        case F::RGBA4444:
            for (size_t i = 0; i < n; ++i) {
                uint32_t v = p[i], out = 0;
                // Keeps the top 4 bits and widens them by 17: 200 becomes 12 * 17 = 204. Alpha is
                // cut the same way, so no colour channel rises above it.
                for (int sh = 0; sh < 32; sh += 8) out |= (((v >> sh) & 255) >> 4) * 17 << sh;
                p[i] = out;
            }
            break;
        default:
            return;
    }
    _texture->pixelsChanged();
}

AffineTransform RenderTexture::getTargetTransform() const {
    // Turns y over: in a texture 100 high, y = 30 lands at 70 from the top.
    return AffineTransform{1, 0, 0, -1, 0, static_cast<float>(_height)};
}

void RenderTexture::visitInto(Node* node) {
    if (!node) return;
    if (!_begun) {
        logAssert("RenderTexture::visitInto outside begin/end");
        return;
    }
    node->visit(_begunOn, getTargetTransform(), 0);
}

void RenderTexture::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
    if (!_visible || !_sprite) return;
    AffineTransform t = parentTransform * getNodeToParentTransform();
    // The sprite is not added as a child, so it is visited by hand with this node's transform.
    _sprite->visit(renderer, t, parentFlags);
}

Image* RenderTexture::newImage(bool flipImage) {
    auto* img = new Image();
    // Without pixels the caller gets an image that was never filled, not null; saveToFile()
    // detects this through getData().
    if (!_texture || !_texture->pixels()) return img;
    const uint32_t* px = _texture->pixels();
    std::vector<unsigned char> rgba(static_cast<size_t>(_width) * _height * 4);
    for (int y = 0; y < _height; ++y) {
        // Stored upright; the unflipped image is in bottom-up row order.
        const uint32_t* row = px + static_cast<size_t>(flipImage ? y : _height - 1 - y) * _width;
        unsigned char* out = rgba.data() + static_cast<size_t>(y) * _width * 4;
        for (int x = 0; x < _width; ++x) {
            uint32_t v = row[x];
            // Pixels are packed as alpha, red, green, blue from the top byte: 0x80402010 is
            // written as 40 20 10 80.
            out[x * 4 + 0] = (v >> 16) & 255;
            out[x * 4 + 1] = (v >> 8) & 255;
            out[x * 4 + 2] = v & 255;
            out[x * 4 + 3] = v >> 24;
        }
    }
    img->initWithRawData(rgba.data(), rgba.size(), _width, _height, 8, true);
    return img;
}

bool RenderTexture::saveToFile(const std::string& filename, bool isRGBA,
                               std::function<void(RenderTexture*, const std::string&)> callback) {
    return saveToFile(filename, Image::Format::PNG, isRGBA, std::move(callback));
}

bool RenderTexture::saveToFile(const std::string& filename, Image::Format format, bool isRGBA,
                               std::function<void(RenderTexture*, const std::string&)> callback) {
    if (format != Image::Format::PNG) {
        log("RenderTexture: only PNG can be saved (%s)", filename.c_str());
        return false;
    }
    // Until end() the quads are only queued, so the file would lack them.
    if (_begun) {
        logAssert("RenderTexture::saveToFile between begin and end");
        return false;
    }
    std::string full = FileUtils::getInstance()->getWritablePath() + filename;
    Image* img = newImage(true);
    bool ok = img->getData() && img->saveToFile(full, !isRGBA);
    img->release();
    if (!ok) log("RenderTexture: cannot save %s", full.c_str());
    // Called before returning and after a failed write too, but not for the two refusals above;
    // the result is known only from the return value.
    if (callback) callback(this, full);
    return ok;
}

}  // namespace plat
