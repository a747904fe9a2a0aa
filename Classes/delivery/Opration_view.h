// Stand-in for its level's first scene until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class Opration_view : public LevelBase {
public:
    static plat::Scene* createScene();
    static Opration_view* create();
    std::string getDescription() const override { return "Opration_view"; }

protected:
    Opration_view();
};
