// The least a level's first scene must do until the level itself is built:
// its screen name, the navigation bar and the back key to the level screen.
// Each stand-in class derives from this and gives its own name.
#pragma once

#include <string>

#include "SceneKit.h"
#include "plat.h"

class SettingPanel;

class LevelStandIn : public KitScreen {
public:
    ~LevelStandIn() override;

    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    bool onTouchesBegan(plat::Touch* touch, plat::Event* event) override;

    SettingPanel* Setting_Panel = nullptr;

protected:
    LevelStandIn() = default;
    // The set-up every stand-in shares, with its analytics screen name.
    bool initStandIn(const std::string& screenName);
};
