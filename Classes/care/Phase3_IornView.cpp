#include "Phase3_IornView.h"

#include <new>

#include "SceneKit.h"

plat::Scene* Phase3_IornView::createScene() { return KitCreateScene<Phase3_IornView>(); }

Phase3_IornView* Phase3_IornView::create() {
    Phase3_IornView* layer = new (std::nothrow) Phase3_IornView();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Phase3_IornView::init() { return initStandIn("Maplewhisk : Phase3_IornView"); }
