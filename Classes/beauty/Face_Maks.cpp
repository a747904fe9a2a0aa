#include "Face_Maks.h"

#include <new>

#include "SceneKit.h"

plat::Scene* Face_Maks::createScene() { return KitCreateScene<Face_Maks>(); }

Face_Maks* Face_Maks::create() {
    Face_Maks* layer = new (std::nothrow) Face_Maks();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Face_Maks::init() { return initStandIn("Maplewhisk : Face_Maks"); }
