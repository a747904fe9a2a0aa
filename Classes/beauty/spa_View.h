// Stand-in for its level's first scene until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class spa_View : public LevelBase {
public:
    static plat::Scene* createScene();
    static spa_View* create();
    std::string getDescription() const override { return "spa_View"; }

protected:
    spa_View();
};
