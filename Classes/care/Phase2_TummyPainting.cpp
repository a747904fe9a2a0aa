#include "Phase2_TummyPainting.h"

#include <new>

Phase2_TummyPainting::Phase2_TummyPainting() : LevelBase(LevelDefNamed("Maplewhisk : Phase2_TummyPainting")) {}

plat::Scene* Phase2_TummyPainting::createScene() { return KitCreateScene<Phase2_TummyPainting>(); }

Phase2_TummyPainting* Phase2_TummyPainting::create() { return KitCreateLayer(new (std::nothrow) Phase2_TummyPainting()); }
