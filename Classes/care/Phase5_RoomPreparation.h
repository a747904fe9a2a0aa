// Stand-in for its level's first scene until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class Phase5_RoomPreparation : public LevelBase {
public:
    static plat::Scene* createScene();
    static Phase5_RoomPreparation* create();
    std::string getDescription() const override { return "Phase5_RoomPreparation"; }

protected:
    Phase5_RoomPreparation();
};
