#include "Phase2_TummyPainting.h"

#include <new>

#include "SceneKit.h"

plat::Scene* Phase2_TummyPainting::createScene() { return KitCreateScene<Phase2_TummyPainting>(); }

Phase2_TummyPainting* Phase2_TummyPainting::create() {
    Phase2_TummyPainting* layer = new (std::nothrow) Phase2_TummyPainting();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Phase2_TummyPainting::init() { return initStandIn("Maplewhisk : Phase2_TummyPainting"); }
