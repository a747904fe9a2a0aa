// An off-screen target: nodes visited between begin() and end() draw into its
// texture instead of the frame. It is shown by its sprite, which is centred on
// the render texture's position. The texture starts fully transparent (opaque
// black for formats without alpha); drawing is done in 8-bit RGBA and stored
// as the format holds it at end().
#pragma once

#include <functional>
#include <string>

#include "core/Node.h"
#include "draw/Image.h"
#include "draw/Texture2D.h"

namespace plat {

class Sprite;
class Renderer;

class RenderTexture : public Node {
public:
    static RenderTexture* create(int w, int h);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format, unsigned depthStencilFormat);
    ~RenderTexture() override;
    virtual bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format);

    // Nodes visited until end() draw here.
    virtual void begin();
    // begin() after filling with (r, g, b, a), each 0 to 1.
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depth);
    virtual void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    // Fills the texture now.
    virtual void clear(float r, float g, float b, float a);
    void clearDepth(float) {}
    void clearStencil(int) {}
    // Draws what was visited since begin() and returns to the previous target.
    virtual void end();
    bool isBegun() const { return _begun; }

    // Visits a node into this texture with the node's own transform only (its
    // parents do not apply): node->visit(renderer, getTargetTransform(), 0).
    // Only between begin() and end().
    void visitInto(Node* node);
    // Design units (y up) to this texture's pixels.
    AffineTransform getTargetTransform() const;

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    Texture2D* getTexture() const { return _texture; }

    // A new image of the texture (the caller releases it); upright when
    // `flipImage` (row 0 = top of the picture), else in bottom-up row order.
    Image* newImage(bool flipImage = true);
    // Saves a PNG into the writable folder, completely, before returning;
    // traced as a `file` event. Returns whether it worked.
    bool saveToFile(const std::string& filename, bool isRGBA = true,
                    std::function<void(RenderTexture*, const std::string&)> callback = nullptr);
    bool saveToFile(const std::string& filename, Image::Format format, bool isRGBA = true,
                    std::function<void(RenderTexture*, const std::string&)> callback = nullptr);

    // Sets the renderer used by begin/end (default: the director's).
    void setRenderer(Renderer* r) { _renderer = r; }

    // Draws the sprite (the texture's picture), centred on the position.
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    std::string getDescription() const override { return "RenderTexture"; }

    // Kept for source compatibility: drawing is immediate at end().
    void setAutoDraw(bool on) { _autoDraw = on; }
    bool isAutoDraw() const { return _autoDraw; }
    void setKeepMatrix(bool) {}
    void setClearColor(const Color4F& c) { _clearColor = c; }
    const Color4F& getClearColor() const { return _clearColor; }

protected:
    RenderTexture();
    Renderer* renderer() const;
    void storeAsFormat();

    Texture2D* _texture = nullptr;
    Sprite* _sprite = nullptr;
    Texture2D::PixelFormat _format = Texture2D::PixelFormat::RGBA8888;
    int _width = 0, _height = 0;
    bool _begun = false;
    bool _autoDraw = false;
    Color4F _clearColor;
    Renderer* _renderer = nullptr;
    Renderer* _begunOn = nullptr;
};

}  // namespace plat
