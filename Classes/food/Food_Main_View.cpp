#include "Food_Main_View.h"

#include <new>

#include "SceneKit.h"

plat::Scene* Food_Main_View::createScene() { return KitCreateScene<Food_Main_View>(); }

Food_Main_View* Food_Main_View::create() {
    Food_Main_View* layer = new (std::nothrow) Food_Main_View();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Food_Main_View::init() { return initStandIn("Maplewhisk : Food_Main_View"); }
