#include "Opration_Veiw_Second_Part.h"

#include <new>

Opration_Veiw_Second_Part::Opration_Veiw_Second_Part() : LevelBase(LevelDefNamed("Maplewhisk : Opration_Veiw_Second_Part")) {}

plat::Scene* Opration_Veiw_Second_Part::createScene() { return KitCreateScene<Opration_Veiw_Second_Part>(); }

Opration_Veiw_Second_Part* Opration_Veiw_Second_Part::create() { return KitCreateLayer(new (std::nothrow) Opration_Veiw_Second_Part()); }
