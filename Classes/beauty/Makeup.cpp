/*
 * Ties a level's named definition to its scene and layer creation helpers.
 */
#include "Makeup.h"

#include <new>

Makeup::Makeup() : LevelBase(LevelDefNamed("Glimmerfen : MakeUp")) {}

plat::Scene* Makeup::createScene() { return KitCreateScene<Makeup>(); }

Makeup* Makeup::create() { return KitCreateLayer(new (std::nothrow) Makeup()); }
