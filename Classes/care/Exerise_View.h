// Stand-in first scene of its level until the level itself is built: its
// screen name, the navigation bar and the back key to the level screen.
#pragma once

#include "LevelStandIn.h"

class Exerise_View : public LevelStandIn {
public:
    static plat::Scene* createScene();
    static Exerise_View* create();
    bool init() override;
    std::string getDescription() const override { return "Exerise_View"; }

protected:
    Exerise_View() = default;
};
