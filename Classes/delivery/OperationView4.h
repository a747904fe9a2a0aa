// Stand-in first scene of its level until the level itself is built: its
// screen name, the navigation bar and the back key to the level screen.
#pragma once

#include "LevelStandIn.h"

class OperationView4 : public LevelStandIn {
public:
    static plat::Scene* createScene();
    static OperationView4* create();
    bool init() override;
    std::string getDescription() const override { return "OperationView4"; }

protected:
    OperationView4() = default;
};
