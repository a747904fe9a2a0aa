/*
 * Takes its size from the director's window once, in init, so the director needs its window size
 * before a scene is created.
 */
#include "core/Scene.h"

#include "core/Director.h"

namespace plat {

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2(0.5f, 0.5f);
}

Scene* Scene::create() {
    auto* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace plat
