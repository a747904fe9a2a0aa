#include "PhotoView.h"

#include <new>

PhotoView::PhotoView() : LevelBase(LevelDefNamed("Maplewhisk : PhotoView")) {}

plat::Scene* PhotoView::createScene() { return KitCreateScene<PhotoView>(); }

PhotoView* PhotoView::create() { return KitCreateLayer(new (std::nothrow) PhotoView()); }
