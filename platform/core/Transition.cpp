#include "Transition.h"

#include <algorithm>

#include "Director.h"
#include "EventDispatcher.h"
#include "Log.h"

#if __has_include("LayerColor.h")
#include "LayerColor.h"
#define PLAT_FADE_WITH_LAYER_COLOR 1
#endif

namespace plat {

// ---- TransitionScene -------------------------------------------------------------

TransitionScene* TransitionScene::create(float t, Scene* scene) {
    auto* ts = new TransitionScene();
    if (ts->initWithDuration(t, scene)) {
        ts->autorelease();
        return ts;
    }
    delete ts;
    return nullptr;
}

bool TransitionScene::initWithDuration(float t, Scene* scene) {
    if (!scene) {
        logAssert("TransitionScene: the incoming scene should not be null");
        return false;
    }
    if (!Scene::init()) return false;
    _duration = t;
    if (_inScene != scene) {
        scene->retain();
        if (_inScene) _inScene->release();
        _inScene = scene;
    }
    Scene* out = Director::getInstance()->getRunningScene();
    if (!out) {
        out = Scene::create();
        out->init();
    }
    if (out == _inScene) {
        logAssert("TransitionScene: the incoming scene must differ from the outgoing one");
        return false;
    }
    out->retain();
    if (_outScene) _outScene->release();
    _outScene = out;
    sceneOrder();
    return true;
}

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    getEventDispatcher()->setEnabled(false);
    if (_outScene) _outScene->onExitTransitionDidStart();
    if (_inScene) _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    getEventDispatcher()->setEnabled(true);
    if (_outScene && _outScene->isRunning()) _outScene->onExit();
    if (!_inScene) return;
    Scene* next = Director::getInstance()->getNextScene();
    if (next == _inScene || !next) {
        _inScene->onEnterTransitionDidFinish();
    } else if (_inScene->isRunning()) {
        // Replaced by another scene before it finished: the incoming scene
        // never shows, so it leaves with the transition.
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    Director* d = Director::getInstance();
    if (_finishing) {
        if (_isSendCleanupToScene && _outScene) _outScene->cleanup();
    } else {
        // Left before finishing: neither held scene carries on, unless the
        // director runs one of them next.
        if (_outScene && _outScene != d->getNextScene() && _outScene != d->getRunningScene() &&
            !_outScene->isRunning())
            _outScene->cleanup();
        if (_inScene && _inScene != d->getNextScene() && !_inScene->isRunning()) _inScene->cleanup();
    }
}

void TransitionScene::finish() {
    if (!_inScene) {
        logAssert("TransitionScene::finish: no incoming scene");
        return;
    }
    _inScene->setVisible(true);
    _inScene->setPosition(0, 0);
    _inScene->setScale(1.0f);
    _inScene->setRotation(0.0f);
    if (_outScene) {
        _outScene->setVisible(false);
        _outScene->setPosition(0, 0);
        _outScene->setScale(1.0f);
        _outScene->setRotation(0.0f);
    }
    if (_finishing) return;
    _finishing = true;
    // The replacement happens at the start of the next frame.
    RefPtr<TransitionScene> self(this);
    Director::getInstance()->runOnMainThread([self]() { self->setNewScene(); });
}

void TransitionScene::setNewScene() {
    Director* d = Director::getInstance();
    // Only while this transition still runs (another scene may have replaced it).
    if (d->getRunningScene() != this || (d->getNextScene() && d->getNextScene() != this)) return;
    _isSendCleanupToScene = d->isSendCleanupToScene();
    d->replaceScene(_inScene);
    getEventDispatcher()->setEnabled(true);
    if (_outScene) _outScene->setVisible(true);
}

void TransitionScene::hideOutShowIn() {
    if (_inScene) _inScene->setVisible(true);
    if (_outScene) _outScene->setVisible(false);
}

void TransitionScene::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    Scene* first = _isInSceneOnTop ? _outScene : _inScene;
    Scene* second = _isInSceneOnTop ? _inScene : _outScene;
    if (first) first->visit(renderer, transform, flags);
    if (second) second->visit(renderer, transform, flags);
}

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
#ifdef PLAT_FADE_WITH_LAYER_COLOR
    LayerColor* layer = LayerColor::create(Color4B(_color, 0));
    if (layer) addChild(layer, 2, kSceneFadeTag);
#endif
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
    if (half <= 0) {
        opacity = 0;
        if (!_swapped) {
            _swapped = true;
            hideOutShowIn();
        }
    } else if (_elapsed < half) {
        opacity = 255.0 * _elapsed / half;
    } else {
        if (!_swapped) {
            _swapped = true;
            hideOutShowIn();
        }
        opacity = 255.0 * std::max(0.0, 1.0 - (_elapsed - half) / half);
    }
    _fadeOpacity = static_cast<uint8_t>(std::clamp(opacity + 0.5, 0.0, 255.0));
#ifdef PLAT_FADE_WITH_LAYER_COLOR
    if (Node* layer = getChildByTag(kSceneFadeTag)) layer->setOpacity(_fadeOpacity);
#endif
    if (_swapped && _elapsed >= _duration - 1e-6) finish();
}

void TransitionFade::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    TransitionScene::draw(renderer, transform, flags);
}

}  // namespace plat
