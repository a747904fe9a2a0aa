// Stand-in first scene of its level until the level itself is built: its
// screen name, the navigation bar and the back key to the level screen.
#pragma once

#include "LevelStandIn.h"

class Phase2_TummyPainting : public LevelStandIn {
public:
    static plat::Scene* createScene();
    static Phase2_TummyPainting* create();
    bool init() override;
    std::string getDescription() const override { return "Phase2_TummyPainting"; }

protected:
    Phase2_TummyPainting() = default;
};
