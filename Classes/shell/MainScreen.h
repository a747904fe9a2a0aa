// The title screen: four bouncing title letters, a character idling and
// posing, Play (to the level screen), the music and voice switches and Share.
#pragma once

#include <string>
#include <vector>

#include "SceneKit.h"
#include "plat.h"

class MainScreen : public KitScreen {
public:
    static plat::Scene* createScene();
    static MainScreen* create();
    ~MainScreen() override;

    bool init() override;
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    bool onTouchesBegan(plat::Touch* touch, plat::Event* event) override;

    std::string getDescription() const override { return "MainScreen"; }

    // Every frame: queues an idle animation when the character's track 1 is empty.
    void RandomAnimation(float dt);
    // Saves the screen without its buttons to "Image_Save.png" and, once it is
    // saved, offers it to the share sheet. Returns whether it was saved.
    bool ShareScreen();

    plat::Sprite* background = nullptr;
    plat::Sprite* playButton = nullptr;
    plat::Sprite* musicButton = nullptr;
    plat::Sprite* vocalButton = nullptr;
    plat::Sprite* shareButton = nullptr;
    plat::SkeletonAnimation* character = nullptr;
    std::vector<std::string> idleList;
    plat::Sprite* letters[4] = {};

protected:
    MainScreen() = default;
};
