// Stand-in first scene of its level until the level itself is built: its
// screen name, the navigation bar and the back key to the level screen.
#pragma once

#include "LevelStandIn.h"

class Opration_view : public LevelStandIn {
public:
    static plat::Scene* createScene();
    static Opration_view* create();
    bool init() override;
    std::string getDescription() const override { return "Opration_view"; }

protected:
    Opration_view() = default;
};
