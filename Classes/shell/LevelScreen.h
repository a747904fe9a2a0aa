// The level-selection screen: 13 level buttons (two pictures each) and a home
// button. Also carries the delayed voice request every scene uses and the
// pick sound.
#pragma once

#include <string>

#include "SceneKit.h"
#include "plat.h"

class LevelScreen : public KitScreen {
public:
    static plat::Scene* createScene();
    static LevelScreen* create();
    ~LevelScreen() override;

    void update(float dt) override;
    bool init() override;
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    bool onTouchesBegan(plat::Touch* touch, plat::Event* event) override;

    std::string getDescription() const override { return "LevelScreen"; }

    // The level table.
    void Redirect(int level);

    // Plays `file` as the voice line `delay` seconds from now, on the newest
    // scene (dropped with it when it is left); at once with no scene
    // (VoiceService::Say).
    static void PlayVocal(float delay, const std::string& file);
    // The back key of a level scene, the navigation bar and the popup: all
    // effects stopped, `from`'s touch and back key off, then the level screen
    // through a 1.0 s iris.
    static void LeaveByBackKey(KitScreen* from);
    // "common pick.mp3" once.
    static void PickSound();

    plat::Layer* contentLayer = nullptr;
    plat::Sprite* homeButton = nullptr;
    plat::Sprite* background = nullptr;
    plat::Sprite* rightPanel = nullptr;
    plat::Sprite* levelFirst[13] = {};
    plat::Sprite* levelSecond[13] = {};

protected:
    LevelScreen() = default;
};
