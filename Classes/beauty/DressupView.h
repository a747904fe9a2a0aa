// Stand-in for its level's first scene until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class DressupView : public LevelBase {
public:
    static plat::Scene* createScene();
    static DressupView* create();
    std::string getDescription() const override { return "DressupView"; }

protected:
    DressupView();
};
