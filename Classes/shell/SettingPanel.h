// The navigation bar every level scene adds (z 100000, tag 6666): Level back
// to the level screen, Previous and Next through the level table. Its buttons
// are plain sprite members in the bar's window-sized space; scenes may move,
// park or hide them, and the bar hit-tests them wherever they stand.
#pragma once

#include <string>

#include "KitConstants.h"
#include "SceneKit.h"
#include "plat.h"

class SettingPanel : public KitScreen {
public:
    static constexpr int kTag = kit::kNavigationBarTag;

    static SettingPanel* create();
    ~SettingPanel() override;

    bool init() override;
    void onKeyReleased(plat::EventKeyboard::KeyCode key, plat::Event* event) override;
    bool onTouchesBegan(plat::Touch* touch, plat::Event* event) override;

    std::string getDescription() const override { return "SettingPanel"; }

    void Redirect(int level);

    plat::Sprite* Level_Btn = nullptr;     // "Level.png"; opacity 255 ready, 250 once tapped
    plat::Sprite* Previous_Btn = nullptr;  // "Setting_Previous.png"; carries the 2 s touch guard
    plat::Sprite* Next_Btn = nullptr;      // "Setting_Next.png"

protected:
    SettingPanel() = default;
    // Leaving through Previous or Next: dispatcher off, the scene's actions
    // and timers stopped, then the level `level` after 0.2 s.
    void leaveTo(plat::Sprite* button, int step);
};
