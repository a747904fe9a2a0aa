#include "OperationView4.h"

#include <new>

OperationView4::OperationView4() : LevelBase(LevelDefNamed("Maplewhisk:OperationView4")) {}

plat::Scene* OperationView4::createScene() { return KitCreateScene<OperationView4>(); }

OperationView4* OperationView4::create() { return KitCreateLayer(new (std::nothrow) OperationView4()); }
