// Stand-in for its level's first scene until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class Exerise_View : public LevelBase {
public:
    static plat::Scene* createScene();
    static Exerise_View* create();
    std::string getDescription() const override { return "Exerise_View"; }

protected:
    Exerise_View();
};
