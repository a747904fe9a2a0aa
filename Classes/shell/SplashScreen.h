// The first scene: the splash picture, shown until the host has mounted the
// expansion folder in this process; the title screen follows 0.5 s later.
#pragma once

#include "plat.h"

class SplashScreen : public plat::Layer {
public:
    static plat::Scene* createScene();
    static SplashScreen* create();
    ~SplashScreen() override;
    bool init() override;

    std::string getDescription() const override { return "SplashScreen"; }

    // Every frame until the mount has come.
    void CheckOBB(float dt);
    // Once, 0.5 s after the mount: opens the title screen.
    void RunMyScene(float dt);

protected:
    SplashScreen() = default;
};
