// Stand-in for a later scene of the delivery chain until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class OperationView5 : public LevelBase {
public:
    static plat::Scene* createScene();
    static OperationView5* create();
    std::string getDescription() const override { return "OperationView5"; }

protected:
    OperationView5();
};
