// The end-of-level popup: Level (to the level screen), Replay (the same level)
// and Next (the following level). It swallows every touch while it is up.
// The buttons are plain sprite members a scene may move or park.
#pragma once

#include <string>

#include "SceneKit.h"
#include "plat.h"

class WellDonePopup : public KitScreen {
public:
    static WellDonePopup* create();
    ~WellDonePopup() override;

    bool init() override;
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    bool onTouchesBegan(plat::Touch* touch, plat::Event* event) override;

    std::string getDescription() const override { return "WellDonePopup"; }

    void Redirect(int level);

    plat::Sprite* Level_Btn = nullptr;   // "Level.png"
    plat::Sprite* Replay_Btn = nullptr;  // "Replay_Btn.png"
    plat::Sprite* Next_Btn = nullptr;    // "Setting_Next.png", pulsing

protected:
    WellDonePopup() = default;
};
