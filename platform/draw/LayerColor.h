// A layer filled with one colour (its displayed colour and opacity).
#pragma once

#include "base/Types.h"
#include "core/Layer.h"

namespace plat {

class LayerColor : public Layer {
public:
    // Window-sized when no size is given.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);

    // Stored only, with no redraw forced: quads the renderer has already queued carry their own
    // copy of the blend.
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    std::string getDescription() const override { return "LayerColor"; }

protected:
    LayerColor();
    // Straight alpha: the colour is multiplied by its own alpha while blending, so it is given
    // unmultiplied. White at alpha 128 over opaque black gives a grey of about 128.
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace plat
