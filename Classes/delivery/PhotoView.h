// Stand-in first scene of its level until the level itself is built: its
// screen name, the navigation bar and the back key to the level screen.
#pragma once

#include "LevelStandIn.h"

class PhotoView : public LevelStandIn {
public:
    static plat::Scene* createScene();
    static PhotoView* create();
    bool init() override;
    std::string getDescription() const override { return "PhotoView"; }

protected:
    PhotoView() = default;
};
