// Stand-in first scene of its level until the level itself is built: its
// screen name, the navigation bar and the back key to the level screen.
#pragma once

#include "LevelStandIn.h"

class Phase5_RoomPreparation : public LevelStandIn {
public:
    static plat::Scene* createScene();
    static Phase5_RoomPreparation* create();
    bool init() override;
    std::string getDescription() const override { return "Phase5_RoomPreparation"; }

protected:
    Phase5_RoomPreparation() = default;
};
