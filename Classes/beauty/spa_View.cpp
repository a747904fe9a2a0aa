/*
 * Gives the level base its named definition and creates scene and layer.
 */
#include "spa_View.h"

#include <new>

spa_View::spa_View() : LevelBase(LevelDefNamed("Maplewhisk : spa_View")) {}

plat::Scene* spa_View::createScene() { return KitCreateScene<spa_View>(); }

spa_View* spa_View::create() { return KitCreateLayer(new (std::nothrow) spa_View()); }
