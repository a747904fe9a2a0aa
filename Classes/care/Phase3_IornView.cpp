#include "Phase3_IornView.h"

#include <new>

Phase3_IornView::Phase3_IornView() : LevelBase(LevelDefNamed("Maplewhisk : Phase3_IornView")) {}

plat::Scene* Phase3_IornView::createScene() { return KitCreateScene<Phase3_IornView>(); }

Phase3_IornView* Phase3_IornView::create() { return KitCreateLayer(new (std::nothrow) Phase3_IornView()); }
