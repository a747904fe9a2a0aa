// Stand-in first scene of its level until the level itself is built: its
// screen name, the navigation bar and the back key to the level screen.
#pragma once

#include "LevelStandIn.h"

class Phase1_CheckupView : public LevelStandIn {
public:
    static plat::Scene* createScene();
    static Phase1_CheckupView* create();
    bool init() override;
    std::string getDescription() const override { return "Phase1_CheckupView"; }

protected:
    Phase1_CheckupView() = default;
};
