// Stand-in for its level's first scene until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class BabyShower : public LevelBase {
public:
    static plat::Scene* createScene();
    static BabyShower* create();
    std::string getDescription() const override { return "BabyShower"; }

protected:
    BabyShower();
};
