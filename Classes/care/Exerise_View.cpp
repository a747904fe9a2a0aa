#include "Exerise_View.h"

#include <new>

Exerise_View::Exerise_View() : LevelBase(LevelDefNamed("Maplewhisk : Exerise_View")) {}

plat::Scene* Exerise_View::createScene() { return KitCreateScene<Exerise_View>(); }

Exerise_View* Exerise_View::create() { return KitCreateLayer(new (std::nothrow) Exerise_View()); }
