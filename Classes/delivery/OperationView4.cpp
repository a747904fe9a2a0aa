#include "OperationView4.h"

#include <new>

#include "SceneKit.h"

plat::Scene* OperationView4::createScene() { return KitCreateScene<OperationView4>(); }

OperationView4* OperationView4::create() {
    OperationView4* layer = new (std::nothrow) OperationView4();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool OperationView4::init() { return initStandIn("Maplewhisk:OperationView4"); }
