#include "Phase5_RoomPreparation.h"

#include <new>

#include "SceneKit.h"

plat::Scene* Phase5_RoomPreparation::createScene() { return KitCreateScene<Phase5_RoomPreparation>(); }

Phase5_RoomPreparation* Phase5_RoomPreparation::create() {
    Phase5_RoomPreparation* layer = new (std::nothrow) Phase5_RoomPreparation();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Phase5_RoomPreparation::init() { return initStandIn("Maplewhisk : Phase5_RoomPreparation"); }
