#include "spa_View.h"

#include <new>

#include "SceneKit.h"

plat::Scene* spa_View::createScene() { return KitCreateScene<spa_View>(); }

spa_View* spa_View::create() {
    spa_View* layer = new (std::nothrow) spa_View();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool spa_View::init() { return initStandIn("Maplewhisk : spa_View"); }
