// Stand-in for its level's first scene until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class Food_Main_View : public LevelBase {
public:
    static plat::Scene* createScene();
    static Food_Main_View* create();
    std::string getDescription() const override { return "Food_Main_View"; }

protected:
    Food_Main_View();
};
