// Stand-in for a later scene of the delivery chain until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class OperationView4 : public LevelBase {
public:
    static plat::Scene* createScene();
    static OperationView4* create();
    std::string getDescription() const override { return "OperationView4"; }

protected:
    OperationView4();
};
