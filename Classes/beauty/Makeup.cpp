#include "Makeup.h"

#include <new>

#include "SceneKit.h"

plat::Scene* Makeup::createScene() { return KitCreateScene<Makeup>(); }

Makeup* Makeup::create() {
    Makeup* layer = new (std::nothrow) Makeup();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Makeup::init() { return initStandIn("Glimmerfen : MakeUp"); }
