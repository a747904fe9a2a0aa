/*
 * Gives the level base its named definition and creates scene and layer.
 */
#include "BabyShower.h"

#include <new>

BabyShower::BabyShower() : LevelBase(LevelDefNamed("Maplewhisk : BabyShower")) {}

plat::Scene* BabyShower::createScene() { return KitCreateScene<BabyShower>(); }

BabyShower* BabyShower::create() { return KitCreateLayer(new (std::nothrow) BabyShower()); }
