// Stand-in for its level's first scene until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class Face_Maks : public LevelBase {
public:
    static plat::Scene* createScene();
    static Face_Maks* create();
    std::string getDescription() const override { return "Face_Maks"; }

protected:
    Face_Maks();
};
