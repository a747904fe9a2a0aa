// Stand-in first scene of its level until the level itself is built: its
// screen name, the navigation bar and the back key to the level screen.
#pragma once

#include "LevelStandIn.h"

class Phase3_IornView : public LevelStandIn {
public:
    static plat::Scene* createScene();
    static Phase3_IornView* create();
    bool init() override;
    std::string getDescription() const override { return "Phase3_IornView"; }

protected:
    Phase3_IornView() = default;
};
