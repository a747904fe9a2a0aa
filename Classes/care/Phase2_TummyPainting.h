// Stand-in for its level's first scene until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class Phase2_TummyPainting : public LevelBase {
public:
    static plat::Scene* createScene();
    static Phase2_TummyPainting* create();
    std::string getDescription() const override { return "Phase2_TummyPainting"; }

protected:
    Phase2_TummyPainting();
};
