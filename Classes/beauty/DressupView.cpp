/*
 * Hands its named level definition to the level base and creates scene and layer.
 */
#include "DressupView.h"

#include <new>

DressupView::DressupView() : LevelBase(LevelDefNamed("Glimmerfen : DressupView")) {}

plat::Scene* DressupView::createScene() { return KitCreateScene<DressupView>(); }

DressupView* DressupView::create() { return KitCreateLayer(new (std::nothrow) DressupView()); }
