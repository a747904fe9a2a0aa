#include "Opration_view.h"

#include <new>

Opration_view::Opration_view() : LevelBase(LevelDefNamed("Maplewhisk : Opration_view")) {}

plat::Scene* Opration_view::createScene() { return KitCreateScene<Opration_view>(); }

Opration_view* Opration_view::create() { return KitCreateLayer(new (std::nothrow) Opration_view()); }
