#include "OperationView5.h"

#include <new>

OperationView5::OperationView5() : LevelBase(LevelDefNamed("Maplewhisk : OperationView5")) {}

plat::Scene* OperationView5::createScene() { return KitCreateScene<OperationView5>(); }

OperationView5* OperationView5::create() { return KitCreateLayer(new (std::nothrow) OperationView5()); }
