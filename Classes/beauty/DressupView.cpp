#include "DressupView.h"

#include <new>

#include "SceneKit.h"

plat::Scene* DressupView::createScene() { return KitCreateScene<DressupView>(); }

DressupView* DressupView::create() {
    DressupView* layer = new (std::nothrow) DressupView();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool DressupView::init() { return initStandIn("Glimmerfen : DressupView"); }
