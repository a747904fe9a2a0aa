/*
 * Builds layers in two steps, construction and then init, which takes its size from the director;
 * a failed init deletes the object.
 */
#include "core/Layer.h"

#include "core/Director.h"

namespace plat {

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2(0.5f, 0.5f);
}

Layer* Layer::create() {
    auto* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace plat
