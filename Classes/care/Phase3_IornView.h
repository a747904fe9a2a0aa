// Stand-in for its level's first scene until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class Phase3_IornView : public LevelBase {
public:
    static plat::Scene* createScene();
    static Phase3_IornView* create();
    std::string getDescription() const override { return "Phase3_IornView"; }

protected:
    Phase3_IornView();
};
