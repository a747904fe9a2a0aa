// The end-of-level popup: Level (to the level screen), Replay (the same level)
// and Next (the following level). It swallows every touch while it is up.
// The buttons are plain sprite members a scene may move or park.
#pragma once

#include <string>

#include "plat.h"

class WellDonePopup : public plat::Layer {
public:
    static WellDonePopup* create();
    ~WellDonePopup() override;

    bool init() override;
    virtual void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event);
    virtual bool onTouchesBegan(plat::Touch* touch, plat::Event* event);
    virtual void onTouchesMoved(plat::Touch* touch, plat::Event* event);
    virtual void onTouchesEnded(plat::Touch* touch, plat::Event* event);

    std::string getDescription() const override { return "WellDonePopup"; }

    void Redirect(int level);

    void EnableTouch();
    void DisableTouch();
    void EnabledKeyBack();
    void DisableKeyBack();

    plat::Vec2 touchPoint;
    plat::EventListenerTouchOneByOne* touchListener = nullptr;
    plat::EventListenerKeyboard* keyListener = nullptr;
    plat::Node* dragNode = nullptr;

    plat::Sprite* Level_Btn = nullptr;   // "Level.png"
    plat::Sprite* Replay_Btn = nullptr;  // "Replay_Btn.png"
    plat::Sprite* Next_Btn = nullptr;    // "Setting_Next.png", pulsing

protected:
    WellDonePopup() = default;
};
