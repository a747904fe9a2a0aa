// Stand-in first scene of its level until the level itself is built: its
// screen name, the navigation bar and the back key to the level screen.
#pragma once

#include "LevelStandIn.h"

class Makeup : public LevelStandIn {
public:
    static plat::Scene* createScene();
    static Makeup* create();
    bool init() override;
    std::string getDescription() const override { return "Makeup"; }

protected:
    Makeup() = default;
};
