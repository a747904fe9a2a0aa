// Stand-in for a later scene of the delivery chain until it is built: the level base
// alone (screen name, navigation bar, back key to the level screen).
#pragma once

#include "LevelBase.h"

class Opration_Veiw_Second_Part : public LevelBase {
public:
    static plat::Scene* createScene();
    static Opration_Veiw_Second_Part* create();
    std::string getDescription() const override { return "Opration_Veiw_Second_Part"; }

protected:
    Opration_Veiw_Second_Part();
};
