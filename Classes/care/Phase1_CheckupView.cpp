#include "Phase1_CheckupView.h"

#include <new>

#include "SceneKit.h"

plat::Scene* Phase1_CheckupView::createScene() { return KitCreateScene<Phase1_CheckupView>(); }

Phase1_CheckupView* Phase1_CheckupView::create() {
    Phase1_CheckupView* layer = new (std::nothrow) Phase1_CheckupView();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Phase1_CheckupView::init() { return initStandIn("Maplewhisk : Phase1_CheckupView"); }
