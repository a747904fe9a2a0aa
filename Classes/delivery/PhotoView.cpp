#include "PhotoView.h"

#include <new>

#include "SceneKit.h"

plat::Scene* PhotoView::createScene() { return KitCreateScene<PhotoView>(); }

PhotoView* PhotoView::create() {
    PhotoView* layer = new (std::nothrow) PhotoView();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool PhotoView::init() { return initStandIn("Maplewhisk : PhotoView"); }
