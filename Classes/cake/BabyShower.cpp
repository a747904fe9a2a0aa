#include "BabyShower.h"

#include <new>

#include "SceneKit.h"

plat::Scene* BabyShower::createScene() { return KitCreateScene<BabyShower>(); }

BabyShower* BabyShower::create() {
    BabyShower* layer = new (std::nothrow) BabyShower();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool BabyShower::init() { return initStandIn("Maplewhisk : BabyShower"); }
