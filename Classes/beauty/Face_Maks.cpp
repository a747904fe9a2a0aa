/*
 * Gives the level base its named definition and creates scene and layer.
 */
#include "Face_Maks.h"

#include <new>

Face_Maks::Face_Maks() : LevelBase(LevelDefNamed("Maplewhisk : Face_Maks")) {}

plat::Scene* Face_Maks::createScene() { return KitCreateScene<Face_Maks>(); }

Face_Maks* Face_Maks::create() { return KitCreateLayer(new (std::nothrow) Face_Maks()); }
