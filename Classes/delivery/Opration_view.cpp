#include "Opration_view.h"

#include <new>

#include "SceneKit.h"

plat::Scene* Opration_view::createScene() { return KitCreateScene<Opration_view>(); }

Opration_view* Opration_view::create() {
    Opration_view* layer = new (std::nothrow) Opration_view();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Opration_view::init() { return initStandIn("Maplewhisk : Opration_view"); }
