// Stand-in first scene of its level until the level itself is built: its
// screen name, the navigation bar and the back key to the level screen.
#pragma once

#include "LevelStandIn.h"

class Food_Main_View : public LevelStandIn {
public:
    static plat::Scene* createScene();
    static Food_Main_View* create();
    bool init() override;
    std::string getDescription() const override { return "Food_Main_View"; }

protected:
    Food_Main_View() = default;
};
