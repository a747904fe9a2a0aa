// The least a level's first scene must do until the level itself is built:
// its screen name, the navigation bar and the back key to the level screen.
// Each stand-in class derives from this and gives its own name.
#pragma once

#include <string>

#include "plat.h"

class SettingPanel;

class LevelStandIn : public plat::Layer {
public:
    ~LevelStandIn() override;

    virtual void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event);
    virtual bool onTouchesBegan(plat::Touch* touch, plat::Event* event);
    virtual void onTouchesMoved(plat::Touch* touch, plat::Event* event);
    virtual void onTouchesEnded(plat::Touch* touch, plat::Event* event);

    void EnableTouch();
    void DisableTouch();
    void EnabledKeyBack();
    void DisableKeyBack();

    plat::Vec2 touchPoint;
    plat::EventListenerTouchOneByOne* touchListener = nullptr;
    plat::EventListenerKeyboard* keyListener = nullptr;
    plat::Node* dragNode = nullptr;
    SettingPanel* Setting_Panel = nullptr;

protected:
    LevelStandIn() = default;
    // The set-up every stand-in shares, with its analytics screen name.
    bool initStandIn(const std::string& screenName);
};
