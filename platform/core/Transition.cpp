/*
 * Holds an outgoing and an incoming scene, both retained, and draws them itself while the
 * transition runs. initWithDuration takes the outgoing scene from the director, onEnter enters the
 * incoming one with events disabled, and finish restores both and queues setNewScene, which hands
 * the incoming scene to the director. onExit and cleanup then treat the held scenes according to
 * whether the transition completed or was replaced early.
 */
#include "core/Transition.h"

#include <algorithm>

#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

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
        // Retained before the old scene is released, and stored before the later checks. If one of
        // those fails, create deletes the transition and the destructor gives the reference back.
        scene->retain();
        if (_inScene) _inScene->release();
        _inScene = scene;
    }
    Scene* out = Director::getInstance()->getRunningScene();
    // With no scene running, an empty one serves as the outgoing scene.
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
    // The outgoing scene is only told that its exit begins; it keeps running, and its onExit waits
    // for the transition's own onExit.
    if (_outScene) _outScene->onExitTransitionDidStart();
    if (_inScene) _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    getEventDispatcher()->setEnabled(true);
    if (_outScene && _outScene->isRunning()) _outScene->onExit();
    if (!_inScene) return;
    Scene* next = Director::getInstance()->getNextScene();
    // A null next scene counts as a normal end too, so the incoming scene gets its finish call
    // unless a different scene is next.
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
    // Repeated calls reset the scenes again, but only the first one queues the replacement.
    if (_finishing) return;
    _finishing = true;
    // The replacement happens at the start of the next frame.
    RefPtr<TransitionScene> self(this);
    // The captured reference keeps the transition alive until the queued function has run or been
    // discarded.
    Director::getInstance()->runOnMainThread([self]() { self->setNewScene(); });
}

void TransitionScene::setNewScene() {
    Director* d = Director::getInstance();
    // Only while this transition still runs (another scene may have replaced it).
    if (d->getRunningScene() != this || (d->getNextScene() && d->getNextScene() != this)) return;
    // Read before replaceScene, so cleanup later uses the value in force before this switch.
    _isSendCleanupToScene = d->isSendCleanupToScene();
    d->replaceScene(_inScene);
    getEventDispatcher()->setEnabled(true);
    // finish hid the outgoing scene; it is made visible again in case it is kept and shown later.
    if (_outScene) _outScene->setVisible(true);
}

void TransitionScene::hideOutShowIn() {
    if (_inScene) _inScene->setVisible(true);
    if (_outScene) _outScene->setVisible(false);
}

void TransitionScene::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    // The scene visited second covers the first, so the flag decides which one lies on top.
    Scene* first = _isInSceneOnTop ? _outScene : _inScene;
    Scene* second = _isInSceneOnTop ? _inScene : _outScene;
    if (first) first->visit(renderer, transform, flags);
    if (second) second->visit(renderer, transform, flags);
}

}  // namespace plat
