/*
 * Builds a level screen from LevelBase alone, set up by the level definition of that name.
 */
#include "Food_Main_View.h"

#include <new>

Food_Main_View::Food_Main_View() : LevelBase(LevelDefNamed("Maplewhisk : Food_Main_View")) {}

plat::Scene* Food_Main_View::createScene() { return KitCreateScene<Food_Main_View>(); }

Food_Main_View* Food_Main_View::create() { return KitCreateLayer(new (std::nothrow) Food_Main_View()); }
