#include "Phase5_RoomPreparation.h"

#include <new>

Phase5_RoomPreparation::Phase5_RoomPreparation() : LevelBase(LevelDefNamed("Maplewhisk : Phase5_RoomPreparation")) {}

plat::Scene* Phase5_RoomPreparation::createScene() { return KitCreateScene<Phase5_RoomPreparation>(); }

Phase5_RoomPreparation* Phase5_RoomPreparation::create() { return KitCreateLayer(new (std::nothrow) Phase5_RoomPreparation()); }
