/*
 * Draws a node as one rectangle filled with a single colour. The create() functions lead to the
 * three-argument initWithColor(), which sets colour, opacity and size; draw() then passes the
 * displayed values to the renderer, so a resize takes effect at the next draw.
 */
#include "draw/LayerColor.h"

#include "core/Director.h"
#include "draw/Renderer.h"

namespace plat {

namespace {
Size windowSize() {
    return Director::getInstance()->getWinSize();
}
}  // namespace

LayerColor::LayerColor() = default;

LayerColor* LayerColor::create() {
    auto* l = new LayerColor();
    l->init();
    l->autorelease();
    return l;
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new LayerColor();
    l->initWithColor(color);
    l->autorelease();
    return l;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    l->initWithColor(color, width, height);
    l->autorelease();
    return l;
}

// Starts as transparent black, so nothing shows until an opacity is set.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = windowSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // The colour goes to the renderer without being multiplied by its alpha, so the blending has
    // to do it.
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // The real and displayed values start equal, because draw() reads only the displayed ones.
    _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
    _realOpacity = _displayedOpacity = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float w) { setContentSize(Size(w, _contentSize.height)); }
void LayerColor::changeHeight(float h) { setContentSize(Size(_contentSize.width, h)); }
void LayerColor::changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    if (!renderer) return;
    renderer->drawSolidRect(transform, _contentSize, Color4B(_displayedColor, _displayedOpacity), _blendFunc,
                            _globalZOrder);
}

}  // namespace plat
