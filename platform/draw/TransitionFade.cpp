/*
 * Hides a scene change behind one coloured layer whose opacity is worked out from the elapsed time
 * at each update. onEnter resets the clock and adds the layer, update swaps the scenes once at the
 * midpoint and ends the transition, and onExit takes the layer away.
 */
#include "draw/TransitionFade.h"

#include <algorithm>

#include "draw/LayerColor.h"

namespace plat {

// ---- TransitionFade ----------------------------------------------------------------

TransitionFade* TransitionFade::create(float t, Scene* scene, const Color3B& color) {
    auto* tf = new TransitionFade();
    if (tf->initWithDuration(t, scene, color)) {
        tf->autorelease();
        return tf;
    }
    delete tf;
    return nullptr;
}

bool TransitionFade::initWithDuration(float t, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(t, scene)) return false;
    _color = color;
    return true;
}

bool TransitionFade::initWithDuration(float t, Scene* scene) {
    return initWithDuration(t, scene, Color3B::BLACK);
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    if (_inScene) _inScene->setVisible(false);
    _elapsed = 0;
    _swapped = false;
    _started = false;
    _fadeOpacity = 0;
    // The layer starts fully transparent, and update finds it again by its tag.
    LayerColor* layer = LayerColor::create(Color4B(_color, 0));
    if (layer) addChild(layer, 2, kSceneFadeTag);
    scheduleUpdate();
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    unscheduleUpdate();
    removeChildByTag(kSceneFadeTag, false);
}

// Opacity climbs to full over the first half (the outgoing scene shows), the
// scenes swap, and it falls back to 0 over the second half.
void TransitionFade::update(float dt) {
    if (_finishing) return;
    // The first frame only starts the fade, like an action's first step.
    if (!_started) {
        _started = true;
    } else {
        _elapsed += dt;
    }
    const double half = _duration / 2.0;
    double opacity;
    // With a zero duration there is nothing to divide by: the first update swaps the scenes and
    // finishes in the same frame.
    if (half <= 0) {
        opacity = 0;
        if (!_swapped) {
            _swapped = true;
            hideOutShowIn();
        }
    } else if (_elapsed < half) {
        opacity = 255.0 * _elapsed / half;
    } else {
        // The flag, not the exact time, decides the swap, so a long frame that jumps past the
        // midpoint still makes it. With a duration of 2, an elapsed 1.5 gives 127.5, stored as
        // 128.
        if (!_swapped) {
            _swapped = true;
            hideOutShowIn();
        }
        opacity = 255.0 * std::max(0.0, 1.0 - (_elapsed - half) / half);
    }
    _fadeOpacity = static_cast<uint8_t>(std::clamp(opacity + 0.5, 0.0, 255.0));
    if (Node* layer = getChildByTag(kSceneFadeTag)) layer->setOpacity(_fadeOpacity);
    // The small tolerance ends the fade even when the summed frame times land a hair under the
    // duration.
    if (_swapped && _elapsed >= _duration - 1e-6) finish();
}

void TransitionFade::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    TransitionScene::draw(renderer, transform, flags);
}

}  // namespace plat
