#include "Exerise_View.h"

#include <new>

#include "SceneKit.h"

plat::Scene* Exerise_View::createScene() { return KitCreateScene<Exerise_View>(); }

Exerise_View* Exerise_View::create() {
    Exerise_View* layer = new (std::nothrow) Exerise_View();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Exerise_View::init() { return initStandIn("Maplewhisk : Exerise_View"); }
